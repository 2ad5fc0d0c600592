#include "platform/access/AccessImport.h"

#include "platform/access/ConvertProtocol.h"
#include "platform/access/FileMoves.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryFile>

#include <utility>

namespace platform::access {
namespace {

// Every Access file of Jet 3 and Jet 4 begins with the first; SQLite files
// with the second.
const QByteArray kJetSignature("\x00\x01\x00\x00Standard Jet DB", 19);
const QByteArray kSqliteSignature("SQLite format 3\0", 16);

bool beginsWith(const QString& path, const QByteArray& signature) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(signature.size()) == signature;
}

const Converter*& replacedConverter() {
    static const Converter* replacement = nullptr;
    return replacement;
}

// The helper beside the program, or what stands in for it; an empty program
// when there is none.
Converter converterInUse() {
    if (const Converter* replacement = replacedConverter())
        return *replacement;
    const QFileInfo beside(
        QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(kConverterName)));
    return {beside.isFile() && beside.isExecutable() ? beside.absoluteFilePath() : QString(),
            kConvertTimeoutMs};
}

QString utf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

using Problem = ImportOutcome::Problem;

ImportOutcome failed(Problem problem, const QString& detail = {}) {
    ImportOutcome outcome;
    outcome.kind = ImportOutcome::Failed;
    outcome.problem = problem;
    outcome.detail = detail;
    return outcome;
}

// What the helper said about the Access file.
ImportOutcome failed(const JetRead& read) {
    static constexpr std::pair<JetRead::Problem, Problem> kProblems[] = {
        {JetRead::Problem::MissingTable, Problem::MissingTable},
        {JetRead::Problem::MissingColumn, Problem::MissingColumn},
        {JetRead::Problem::NoRows, Problem::NoRows},
    };
    ImportOutcome outcome = failed(Problem::Unreadable);
    for (const auto& [said, problem] : kProblems) {
        if (said == read.problem) {
            outcome.problem = problem;
            outcome.table = utf8(read.table);
            outcome.column = utf8(read.column);
        }
    }
    return outcome;
}

// A new, empty file beside the store that is removed again unless kept.
class NewStoreFile {
public:
    explicit NewStoreFile(const QString& storePath) {
        QTemporaryFile file(storePath + QStringLiteral(".import-XXXXXX"));
        file.setAutoRemove(false);
        if (file.open())
            path_ = file.fileName();
        else
            error_ = file.errorString();
    }
    ~NewStoreFile() {
        if (!path_.isEmpty() && !kept_)
            QFile::remove(path_);
    }
    NewStoreFile(const NewStoreFile&) = delete;
    NewStoreFile& operator=(const NewStoreFile&) = delete;

    const QString& path() const { return path_; }
    const QString& error() const { return error_; }
    void keep() { kept_ = true; }

private:
    QString path_;
    QString error_;
    bool kept_ = false;
};

// Runs the helper that reads the Access file and writes the new store; an
// outcome of kind NotAccess when the store was written.
ImportOutcome runConverter(const QString& accessPath, const QString& newStorePath,
                           const StoreLayout& layout) {
    const Converter converter = converterInUse();
    if (converter.program.isEmpty())
        return failed(Problem::NoConverter);
    QStringList arguments{accessPath, newStorePath};
    for (const TableShape& table : layout)
        arguments.append(utf8(convert::layoutArgument(table)));
    QProcess process;
    process.setProgram(converter.program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    // libmdb talks about damaged files on standard error; nobody reads it.
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted())
        return failed(Problem::CannotStart);
    if (!process.waitForFinished(converter.timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return failed(Problem::Unreadable);
    }
    const std::string said = process.readAllStandardOutput().toStdString();
    if (process.exitStatus() != QProcess::NormalExit)
        return failed(Problem::Unreadable); // the reader crashed on the file
    switch (process.exitCode()) {
    case convert::kWritten:
        if (beginsWith(newStorePath, kSqliteSignature))
            return {};
        return failed(Problem::Unreadable); // said it wrote, but did not
    case convert::kWriteFailed:
        return failed(Problem::CannotWrite, utf8(convert::parseWriteErrorLine(said)));
    default:
        return failed(convert::parseProblemLine(said));
    }
}

} // namespace

void setConverter(const Converter* replacement) {
    replacedConverter() = replacement;
}

ImportOutcome importIfAccess(const QString& storePath, const StoreLayout& layout) {
    if (!beginsWith(storePath, kJetSignature))
        return {};

    NewStoreFile newStore(storePath);
    if (newStore.path().isEmpty())
        return failed(Problem::CannotCreate, newStore.error());
    if (ImportOutcome converted = runConverter(storePath, newStore.path(), layout);
        converted.kind == ImportOutcome::Failed)
        return converted;
    QFile::setPermissions(newStore.path(), QFileInfo(storePath).permissions());

    const com::Result<QString> backup = moveToBackup(storePath);
    if (!backup)
        return failed(Problem::CannotRename, backup.error().description);
    if (const com::Status placed = moveWithoutReplacing(newStore.path(), storePath); !placed) {
        // Put the Access file back where it was; the caller sees it as before.
        ImportOutcome outcome = failed(Problem::CannotPlace, placed.error().description);
        if (!moveWithoutReplacing(*backup, storePath))
            outcome.backupPath = *backup;
        return outcome;
    }
    newStore.keep();
    syncFolder(storePath);
    ImportOutcome outcome;
    outcome.kind = ImportOutcome::Imported;
    outcome.backupPath = *backup;
    return outcome;
}

} // namespace platform::access
