/*
 * Carries entries to a rotated text file on a separate thread and reads a day of them back.
 * append() puts an entry in a bounded queue; the thread writes the front one, adds up what was
 * dropped or refused, and reports the sum once the file accepts it. The queue's mutex is not held
 * during file work, so a stuck write cannot hold up append(). The thread handle has no lock:
 * append(), flush() and the destructor belong to one thread.
 */
#include "app/journal/JournalFile.h"

#include "app/common/Logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace belvor {

namespace {
QString logPath(const QString& folder) {
    return folder + QStringLiteral("/journal.log");
}

QString kept(const QString& folder, int n) {
    return n == 0 ? logPath(folder) : QStringLiteral("%1.%2").arg(logPath(folder)).arg(n);
}

// Works from the oldest file down, because QFile::rename does not overwrite: with keep 4 it
// removes .3, then moves .2 to .3, .1 to .2 and journal.log to .1. With keep 1 it just deletes the
// log.
void rotate(const QString& folder, int keep) {
    QFile::remove(kept(folder, keep - 1));
    for (int n = keep - 2; n >= 0; --n)
        QFile::rename(kept(folder, n), kept(folder, n + 1));
}

platform::com::Status writeEntry(const QString& folder, qint64 maxBytes, int keep,
                                 const JournalEntry& entry) {
    using platform::com::Error;
    namespace errc = platform::com::errc;
    const QString path = logPath(folder);
    if (!QDir().mkpath(folder))
        return Error{errc::PathFileAccess, QStringLiteral("cannot make %1").arg(folder)};
    if (QFileInfo(path).size() >= maxBytes)
        rotate(folder, keep);
    QFile file(path);
    if (!file.open(QIODevice::Append | QIODevice::Text))
        return Error{errc::PathFileAccess, QStringLiteral("%1: %2").arg(path, file.errorString())};
    const QByteArray line = entry.line().toUtf8() + '\n';
    if (file.write(line) != line.size())
        return Error{errc::PathFileAccess, QStringLiteral("%1: %2").arg(path, file.errorString())};
    return {};
}
} // namespace

// What the file's thread and the appending thread share.
struct JournalFile::Queue {
    struct Item {
        JournalEntry entry;
        // Entries dropped after this one because the queue was full, and the
        // time of the first of them.
        qint64 droppedAfter = 0;
        QDateTime droppedSince;
    };

    QString folder;
    qint64 maxBytes;
    int keep;
    int capacity;

    // Guards items, busy, stop and overflowing. The four settings above are filled in before the
    // thread starts and only read afterwards, which is why write() needs no lock.
    std::mutex mutex;
    std::condition_variable waiting; // the writer, for entries
    std::condition_variable emptied; // flush, for the writer to be done
    std::deque<Item> items;          // the first is the one being written
    bool busy = false;
    bool stop = false;
    bool overflowing = false; // said once until the file takes entries again

    platform::com::Status write(const JournalEntry& entry) const {
        return writeEntry(folder, maxBytes, keep, entry);
    }
    static void run(const std::shared_ptr<Queue>& queue);
};

void JournalFile::Queue::run(const std::shared_ptr<Queue>& queue) {
    Queue& q = *queue;
    // Entries lost since the file last took one: dropped, or refused by it.
    qint64 lost = 0;
    QDateTime lostSince;
    bool refusing = false;
    // A failed write keeps the count for a later try. The mutex is taken inside, so the caller
    // must not hold it; clearing `overflowing` lets the next overflow be warned of again.
    const auto tellLost = [&] {
        if (lost == 0 || !q.write({lostSince, Journal::kDropped, {QString::number(lost)}, false}).ok())
            return;
        lost = 0;
        const std::lock_guard<std::mutex> lock(q.mutex);
        q.overflowing = false;
    };
    for (;;) {
        JournalEntry entry;
        {
            std::unique_lock<std::mutex> lock(q.mutex);
            // A stop does not discard entries: the loop ends only once the queue is empty. The
            // front entry is then copied, not removed, since append() may still add to its count
            // of drops while it is being written.
            q.waiting.wait(lock, [&q] { return q.stop || !q.items.empty(); });
            if (q.items.empty())
                return;
            entry = q.items.front().entry;
            q.busy = true;
        }
        tellLost();
        if (const platform::com::Status written = q.write(entry); !written) {
            if (lost++ == 0)
                lostSince = entry.at;
            if (!std::exchange(refusing, true))
                qCWarning(log::journal, "the journal cannot be written: %s",
                          qUtf8Printable(written.error().description));
        } else {
            refusing = false;
        }
        // Read after the write, as the count can grow until the entry is popped. With capacity 2,
        // while A is being written and B waits, C and D are dropped and counted on B; once B is
        // written, a `dropped` entry of 2 follows it.
        qint64 dropped = 0;
        QDateTime since;
        {
            const std::lock_guard<std::mutex> lock(q.mutex);
            dropped = q.items.front().droppedAfter;
            since = q.items.front().droppedSince;
            q.items.pop_front();
        }
        if (dropped > 0) {
            if (lost == 0)
                lostSince = since;
            lost += dropped;
            if (!refusing)
                tellLost(); // the file takes entries again: said now, not at the next entry
        }
        // Cleared only now, so that flush() also waits for a `dropped` entry written just above.
        const std::lock_guard<std::mutex> lock(q.mutex);
        q.busy = false;
        if (q.items.empty())
            q.emptied.notify_all();
    }
}

JournalFile::JournalFile(QString folder, qint64 maxBytes, int keep, int queued)
    : folder_(std::move(folder)), maxBytes_(maxBytes), keep_(keep), queue_(std::make_shared<Queue>()) {
    queue_->folder = folder_;
    queue_->maxBytes = maxBytes_;
    queue_->keep = keep_;
    // At least one place, because append() counts a drop on the last item and needs one to be
    // there.
    queue_->capacity = std::max(1, queued);
}

JournalFile::~JournalFile() {
    if (!writer_.joinable())
        return;
    const bool done = flush(kEndWaitMs);
    {
        const std::lock_guard<std::mutex> lock(queue_->mutex);
        queue_->stop = true;
    }
    queue_->waiting.notify_all();
    // After a full flush the thread has only the stop to wait for, so the join is short. A
    // std::thread destroyed while joinable ends the program, hence the detach otherwise; the
    // thread's own copy of the pointer keeps the queue alive.
    if (done) {
        writer_.join();
    } else {
        qCWarning(log::journal, "%s takes no entries: the last ones are not written", qUtf8Printable(path()));
        writer_.detach(); // a write that never returns must not hold the program's end
    }
}

QString JournalFile::path() const {
    return logPath(folder_);
}

void JournalFile::append(const JournalEntry& entry) {
    if (!writer_.joinable())
        writer_ = std::thread(&Queue::run, queue_);
    bool overflowed = false;
    {
        const std::lock_guard<std::mutex> lock(queue_->mutex);
        if (qsizetype(queue_->items.size()) < queue_->capacity) {
            queue_->items.push_back({entry, 0, {}});
        } else {
            Queue::Item& last = queue_->items.back();
            if (last.droppedAfter++ == 0)
                last.droppedSince = entry.at;
            overflowed = !std::exchange(queue_->overflowing, true);
        }
    }
    queue_->waiting.notify_one();
    if (overflowed)
        qCWarning(log::journal, "%s takes no entries: later ones are dropped, and counted, until it does",
                  qUtf8Printable(path()));
}

bool JournalFile::flush(int ms) {
    if (!writer_.joinable())
        return true;
    std::unique_lock<std::mutex> lock(queue_->mutex);
    // Both are tested: the last item is popped before its drops are told, so an empty queue alone
    // does not mean that the file work is over.
    return queue_->emptied.wait_for(lock, std::chrono::milliseconds(ms),
                                    [this] { return queue_->items.empty() && !queue_->busy; });
}

platform::com::Status JournalFile::write(const JournalEntry& entry) const {
    return writeEntry(folder_, maxBytes_, keep_, entry);
}

QList<JournalEntry> JournalFile::day(const QDate& date) const {
    QList<JournalEntry> entries;
    const QString prefix = date.toString(Qt::ISODate);
    // Going from the highest number down to the current log gives the oldest entries first. Lines
    // start with the ISO date, so other days are skipped before any parsing; entries still queued
    // are not seen.
    for (int n = keep_ - 1; n >= 0; --n) {
        QFile file(kept(folder_, n));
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
