#include "platform/access/AccessImport.h"

#include "platform/access/ConvertProtocol.h"
#include "platform/access/FileMoves.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryFile>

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

struct Converter {
    QString program; // empty: the helper beside the program
    int timeoutMs = kConvertTimeoutMs;
};
Converter& converter() {
    static Converter current;
    return current;
}

QString converterPath() {
    if (!converter().program.isEmpty())
        return converter().program;
    const QFileInfo beside(
        QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(kConverterName)));
    return beside.isFile() && beside.isExecutable() ? beside.absoluteFilePath() : QString();
}

QString utf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Why the file could not be read, in the user's words.
QString problemText(const JetRead& read) {
    const QString table = utf8(read.table);
    switch (read.problem) {
    case JetRead::Problem::MissingTable:
        return QStringLiteral("لا يوجد فيه الجدول %1.").arg(table);
    case JetRead::Problem::MissingColumn:
        return QStringLiteral("لا يوجد في الجدول %1 العمود %2.").arg(table, utf8(read.column));
    case JetRead::Problem::NoRows:
        return QStringLiteral("الجدول %1 فارغ لا يحتوي على أي صف.").arg(table);
    case JetRead::Problem::None:
    case JetRead::Problem::Unreadable:
        break;
    }
    return QStringLiteral("الملف تالف أو ناقص ولا يمكن قراءته.");
}

ImportOutcome failed(const QString& storePath, const QString& why) {
    return {ImportOutcome::Failed,
            QStringLiteral("تعذر تحويل ملف الجداول %1 من صيغة Access: %2 لم يتغير الملف.")
                .arg(QFileInfo(storePath).fileName(), why),
            {}};
}

ImportOutcome imported(const QString& storePath, const QString& backupPath) {
    return {
        ImportOutcome::Imported,
        QStringLiteral("تم تحويل ملف الجداول %1 من صيغة Access إلى الصيغة الجديدة، وحُفظ الملف القديم كما هو "
                       "باسم %2.")
            .arg(QFileInfo(storePath).fileName(), QFileInfo(backupPath).fileName()),
        backupPath};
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

// Runs the helper that reads the Access file and writes the new store.
// Returns an empty text when the store was written, else what went wrong.
QString runConverter(const QString& accessPath, const QString& newStorePath) {
    const QString program = converterPath();
    if (program.isEmpty())
        return QStringLiteral("أداة التحويل %1 غير موجودة بجانب البرنامج.")
            .arg(QString::fromLatin1(kConverterName));
    QProcess process;
    process.setProgram(program);
    process.setArguments({accessPath, newStorePath});
    process.setStandardInputFile(QProcess::nullDevice());
    // libmdb talks about damaged files on standard error; nobody reads it.
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted())
        return QStringLiteral("تعذر تشغيل أداة التحويل %1.").arg(QString::fromLatin1(kConverterName));
    if (!process.waitForFinished(converter().timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return problemText({});
    }
    const std::string said = process.readAllStandardOutput().toStdString();
    if (process.exitStatus() != QProcess::NormalExit)
        return problemText({}); // the reader crashed on the file
    switch (process.exitCode()) {
    case convert::kWritten:
        if (beginsWith(newStorePath, kSqliteSignature))
            return {};
        return problemText({}); // said it wrote, but did not
    case convert::kWriteFailed:
        return QStringLiteral("تعذرت كتابة الملف الجديد: %1.").arg(utf8(convert::parseWriteErrorLine(said)));
    default:
        return problemText(convert::parseProblemLine(said));
    }
}

} // namespace

void converterSeam::use(const QString& program, int timeoutMs) {
    converter() = {program, timeoutMs};
}

void converterSeam::reset() {
    converter() = {};
}

ImportOutcome importIfAccess(const QString& storePath) {
    if (!beginsWith(storePath, kJetSignature))
        return {};

    NewStoreFile newStore(storePath);
    if (newStore.path().isEmpty())
        return failed(storePath, QStringLiteral("تعذر إنشاء ملف جديد بجانبه: %1.").arg(newStore.error()));
    const QString why = runConverter(storePath, newStore.path());
    if (!why.isEmpty())
        return failed(storePath, why);
    QFile::setPermissions(newStore.path(), QFileInfo(storePath).permissions());

    const MoveResult backup = moveToBackup(storePath);
    if (!backup.ok)
        return failed(storePath, QStringLiteral("تعذرت إعادة تسمية الملف: %1.").arg(backup.error));
    const MoveResult placed = moveWithoutReplacing(newStore.path(), storePath);
    if (!placed.ok) {
        // Put the Access file back where it was; the caller sees it as before.
        const QString why = QStringLiteral("تعذر وضع الملف الجديد مكانه: %1.").arg(placed.error);
        if (moveWithoutReplacing(backup.path, storePath).ok)
            return failed(storePath, why);
        return {
            ImportOutcome::Failed,
            QStringLiteral("تعذر تحويل ملف الجداول %1 من صيغة Access: %2 الملف القديم محفوظ كما هو باسم %3.")
                .arg(QFileInfo(storePath).fileName(), why, QFileInfo(backup.path).fileName()),
            backup.path};
    }
    newStore.keep();
    syncFolder(storePath);
    return imported(storePath, backup.path);
}

} // namespace platform::access
