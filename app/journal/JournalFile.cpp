#include "app/journal/JournalFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace belvor {

JournalFile::JournalFile(QString folder, qint64 maxBytes, int keep)
    : folder_(std::move(folder)), maxBytes_(maxBytes), keep_(keep) {}

QString JournalFile::path() const {
    return folder_ + QStringLiteral("/journal.log");
}

QString JournalFile::kept(int n) const {
    return n == 0 ? path() : QStringLiteral("%1.%2").arg(path()).arg(n);
}

void JournalFile::rotate() const {
    QFile::remove(kept(keep_ - 1));
    for (int n = keep_ - 2; n >= 0; --n)
        QFile::rename(kept(n), kept(n + 1));
}

platform::com::Status JournalFile::append(const JournalEntry& entry) {
    using platform::com::Error;
    namespace errc = platform::com::errc;
    if (!QDir().mkpath(folder_))
        return Error{errc::PathFileAccess, QStringLiteral("cannot make %1").arg(folder_)};
    if (QFileInfo(path()).size() >= maxBytes_)
        rotate();
    QFile file(path());
    if (!file.open(QIODevice::Append | QIODevice::Text))
        return Error{errc::PathFileAccess, QStringLiteral("%1: %2").arg(path(), file.errorString())};
    const QByteArray line = entry.line().toUtf8() + '\n';
    if (file.write(line) != line.size())
        return Error{errc::PathFileAccess, QStringLiteral("%1: %2").arg(path(), file.errorString())};
    return {};
}

QList<JournalEntry> JournalFile::day(const QDate& date) const {
    QList<JournalEntry> entries;
    const QString prefix = date.toString(Qt::ISODate);
    for (int n = keep_ - 1; n >= 0; --n) {
        QFile file(kept(n));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        QTextStream in(&file);
        in.setEncoding(QStringConverter::Utf8);
        while (!in.atEnd()) {
            const QString line = in.readLine();
            if (!line.startsWith(prefix))
                continue;
            if (std::optional<JournalEntry> entry = JournalEntry::fromLine(line))
                entries.append(*entry);
        }
    }
    return entries;
}

} // namespace belvor
