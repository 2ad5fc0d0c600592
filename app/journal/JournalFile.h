#pragma once

#include "app/journal/Journal.h"
#include "platform/com/Result.h"

#include <QDate>
#include <QList>
#include <QString>
#include <memory>
#include <thread>

namespace belvor {

// The journal's plain file, journal.log in its folder, rotated so that it
// never grows without bound: once it passes `maxBytes` it becomes
// journal.log.1, the older ones move up, and journal.log.<keep> is dropped.
// Every entry is appended and the file closed again, so nothing is held open
// between the few entries of a day.
//
// Entries are written on a thread of the file's own, so that a file that
// blocks (a FIFO nobody reads, a network home folder whose server hangs)
// never holds the bells. At most `queued` entries wait for it; past that an
// entry is dropped, and once the file takes entries again a `dropped` entry
// in their place says how many it lost (those it refused too).
class JournalFile {
public:
    static constexpr qint64 kMaxBytes = 256 * 1024;
    static constexpr int kKeep = 4;
    static constexpr int kQueued = 512;
    // How long the end of the program waits for the entries still queued.
    static constexpr int kEndWaitMs = 1000;

    explicit JournalFile(QString folder, qint64 maxBytes = kMaxBytes, int keep = kKeep, int queued = kQueued);
    // Waits at most kEndWaitMs for what is queued; a write that does not
    // come back by then is left behind with what it holds.
    ~JournalFile();
    JournalFile(const JournalFile&) = delete;
    JournalFile& operator=(const JournalFile&) = delete;

    QString path() const;
    // Queues the entry for the file's thread and returns at once.
    void append(const JournalEntry& entry);
    // Waits at most `ms` for every queued entry to be written or refused;
    // true when none is left.
    bool flush(int ms);
    // Writes the entry at the end now, on the calling thread;
    // com::errc::PathFileAccess with the system's words when it cannot.
    platform::com::Status write(const JournalEntry& entry) const;
    // The entries of one local day, oldest first, from every kept file.
    QList<JournalEntry> day(const QDate& date) const;

private:
    struct Queue;

    QString folder_;
    qint64 maxBytes_;
    int keep_;
    // Shared with the writing thread, which keeps it while a write it left
    // behind still waits.
    std::shared_ptr<Queue> queue_;
    std::thread writer_;
};

} // namespace belvor
