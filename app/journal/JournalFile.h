#pragma once

#include "app/journal/Journal.h"
#include "platform/com/Result.h"

#include <QDate>
#include <QList>
#include <QString>

namespace belvor {

// The journal's plain file, journal.log in its folder, rotated so that it
// never grows without bound: once it passes `maxBytes` it becomes
// journal.log.1, the older ones move up, and journal.log.<keep> is dropped.
// Every entry is appended and the file closed again, so nothing is held open
// between the few entries of a day.
class JournalFile {
public:
    static constexpr qint64 kMaxBytes = 256 * 1024;
    static constexpr int kKeep = 4;

    explicit JournalFile(QString folder, qint64 maxBytes = kMaxBytes, int keep = kKeep);

    QString path() const;
    // Writes the entry at the end; com::errc::PathFileAccess with the
    // system's words when it cannot.
    platform::com::Status append(const JournalEntry& entry);
    // The entries of one local day, oldest first, from every kept file.
    QList<JournalEntry> day(const QDate& date) const;

private:
    void rotate() const;
    QString kept(int n) const;

    QString folder_;
    qint64 maxBytes_;
    int keep_;
};

} // namespace belvor
