/*
 * Joins the bells of this computer to a server through a SyncWorker that lives in its own thread.
 * Typed edits and journalled soundings are kept in files and queued to the worker; its answers
 * come back as signals that settle the kept entries, show the server's times or set a remark.
 * `online_` decides whether something is sent now or waits for wentOnline(), which sends the kept
 * entries before it asks for all times. Timer ticks drive a mark, at most one a minute, that tells
 * which bells are armed, and the school's record coming back raises notices about bells that
 * failed elsewhere. The worker is reached only through queued calls, so the members here stay with
 * this object's thread.
 */
#include "app/store/SharedStore.h"

#include "app/CommandLine.h"
#include "app/bells/BellCore.h"
#include "app/common/Logging.h"
#include "app/journal/Journal.h"
#include "app/settings/SettingsFile.h"
#include "app/store/StoreSetting.h"
#include "app/store/SyncWorker.h"
#include "platform/kernel/Clock.h"
#include "platform/pgsql/Connection.h"
#include "platform/session/DesktopNotice.h"
#include "platform/toolkit/UiTimer.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QSysInfo>

namespace belvor::store {

namespace {
// Lets rideAlso() reach every store without being handed one. Nothing locks the list, so stores
// must be made, destroyed and walked in one thread.
QList<SharedStore*>& living() {
    static QList<SharedStore*> stores;
    return stores;
}

// Without a path of its own, the soundings file goes into the folder of the pending file, named
// after the store file with ".soundings" added.
QString soundingsPathOf(const SharedStore::Options& options) {
    if (!options.soundingsPath.isEmpty())
        return options.soundingsPath;
    return QFileInfo(options.pendingPath)
        .dir()
        .filePath(bells::text(bells::kStoreFile) + QStringLiteral(".soundings"));
}
} // namespace

// `bells` becomes the QObject parent and so destroys the store with itself. The initialisers read
// options_, not the parameter that was moved from, so options_ must be declared before pending_,
// worker_ and soundings_. The worker is given no parent, because an object with one cannot be
// moved to another thread.
SharedStore::SharedStore(BellCore* bells, Options options, Journal* journal)
    : QObject(bells), bells_(bells), options_(std::move(options)), journal_(journal),
      pending_(options_.pendingPath), worker_(new SyncWorker(options_.server, options_.retryMs)),
      soundings_(soundingsPathOf(options_)) {
    // Both files are loaded before the thread starts, so the first wentOnline() finds what an
    // earlier run left unsent.
    if (const platform::com::Status loaded = pending_.load(); !loaded)
        qCWarning(log::store, "edits waiting for the server are lost: %s",
                  qUtf8Printable(loaded.error().description));
    if (const platform::com::Status loaded = soundings_.load(); !loaded)
        qCWarning(log::store, "soundings waiting for the server are lost: %s",
                  qUtf8Printable(loaded.error().description));
    // Nothing here takes the sink out of the journal again, so the guarded pointer makes it do
    // nothing once the store is gone.
    if (journal_)
        journal_->addSink([self = QPointer<SharedStore>(this)](const JournalEntry& entry) {
            if (self)
                self->journalled(entry);
        });
    // A change in the armed bells is told at once instead of with the next minute's mark.
    connect(bells_, &BellCore::armed, this, &SharedStore::markAlive);
    connect(bells_, &BellCore::silenced, this, &SharedStore::markAlive);
    followTicks();
    living().append(this);
    // The times held at the start; pushed() compares with them to tell whether a replaced value
    // was ever known here.
    for (const Bell& bell : bells::kTable)
        had_.insert(bell.number, bells_->time(bell.number));
    connect(bells_, &BellCore::typed, this, &SharedStore::edited);
    connect(bells_, &BellCore::editingStarted, this, &SharedStore::editingStarted);
    connect(bells_, &BellCore::editingEnded, this, &SharedStore::editingEnded);
    // The worker lives in the other thread from here on, so its signals reach the slots below
    // through this thread's event loop, one at a time and without a lock.
    worker_->moveToThread(&thread_);
    connect(worker_, &SyncWorker::online, this, &SharedStore::wentOnline);
    connect(worker_, &SyncWorker::offline, this, &SharedStore::wentOffline);
    connect(worker_, &SyncWorker::cell, this, &SharedStore::serverCell);
    connect(worker_, &SyncWorker::pushed, this, &SharedStore::pushed);
    connect(worker_, &SyncWorker::recorded, this, &SharedStore::soundingRecorded);
    connect(worker_, &SyncWorker::recordRefused, this, &SharedStore::recordRefused);
    connect(worker_, &SyncWorker::school, this, &SharedStore::school);
    thread_.setObjectName(QStringLiteral("belvor-store"));
    thread_.start();
    // Queued so that start() runs in the worker's thread, and placed after the connections so that
    // its first signal is not missed.
    QMetaObject::invokeMethod(worker_, &SyncWorker::start, Qt::QueuedConnection);
}

// Must not run in the worker's thread: the blocking call would then wait for itself. The store
// leaves living() first, so rideAlso() no longer finds it.
SharedStore::~SharedStore() {
    living().removeOne(this);
    // Gone in its own thread, where its timer and socket notifier live;
    // waits for a connection attempt under way (its timeout bounds it).
    QMetaObject::invokeMethod(
        worker_, [w = worker_] { delete w; }, Qt::BlockingQueuedConnection);
    // The thread has to have ended before thread_ is destroyed; Qt aborts the program when a
    // running QThread is.
    thread_.quit();
    thread_.wait();
}

// A clock given in the options replaces the platform's, for edit times, marks and the start of an
// outage alike.
QDateTime SharedStore::now() const {
    return options_.now ? options_.now() : platform::clock().now();
}

void SharedStore::edited(int bell) {
    // Set even for a value refused below: a server value held back during the typing is then
    // dropped when the editing ends.
    typed_[bell] = true;
    // The base is the edit time last seen from the server for this bell, invalid when there was
    // none; with it an edit made elsewhere in between can be recognised.
    const Edit edit{bell, bells_->time(bell), now().toUTC(), options_.computer, seen_.value(bell)};
    if (edit.value.size() > kMaxTimeLength) {
        setRemark(QStringLiteral("لم يُرسل إلى الخادم"),
                  QStringLiteral("the time of bell %1 is %2 characters long; it stays on this computer")
                      .arg(bell)
                      .arg(edit.value.size()));
        return;
    }
    // Sent before it is kept: the push runs on the worker meanwhile, and its
    // answer comes through the event loop, after this.
    if (online_)
        QMetaObject::invokeMethod(
            worker_, [w = worker_, edit] { w->push(edit); }, Qt::QueuedConnection);
    // Kept even when online. Until pushed() settles it, the entry makes serverCell() pass over the
    // server's value and lets wentOnline() send the edit again.
    if (const platform::com::Status kept = pending_.put(edit); !kept)
        qCWarning(log::store, "an edit waiting for the server cannot be kept: %s",
                  qUtf8Printable(kept.error().description));
}

void SharedStore::wentOnline() {
    // Set before markAlive() below, which sends nothing while it is false. Clearing offlineSince_
    // gives the next outage its own start and its own warning.
    online_ = true;
    offlineSince_ = {};
    setRemark({}, {});
    // Edits made offline first, so that the pull after them finds them settled.
    for (const Edit& edit : pending_.edits())
        QMetaObject::invokeMethod(
            worker_, [w = worker_, edit] { w->push(edit); }, Qt::QueuedConnection);
    // What rang meanwhile goes to the school's record.
    for (const SchoolSounding& sounding : soundings_.soundings())
        QMetaObject::invokeMethod(
            worker_, [w = worker_, sounding] { w->record(sounding); }, Qt::QueuedConnection);
    // Queued calls to one object run in the order they were posted, so the pull comes after the
    // pushes and soundings above.
    QMetaObject::invokeMethod(worker_, &SyncWorker::pullAll, Qt::QueuedConnection);
    // Seen at once, not only at the next tick.
    markAlive();
    qCInfo(log::store, "sharing the timetable through %s",
           qUtf8Printable(platform::pgsql::describeServer(options_.server)));
    emit onlineChanged(true);
}

// Can come again for each failed attempt. offlineSince_ keeps the first time: a server lost at
// 08:10 and tried again at 08:11 is still shown as away since 08:10. onlineChanged(false) is
// emitted only when it was online, so a first attempt that fails sets the remark alone.
void SharedStore::wentOffline(const QString& why, bool reachable) {
    const bool was = online_;
    online_ = false;
    if (!offlineSince_.isValid()) {
        offlineSince_ = now();
        // Said once for each time the server goes, not for every retry.
        qCWarning(log::store, "the shared timetable's server cannot be used, ringing from the store file: %s",
                  qUtf8Printable(why));
    }
    const QString detail =
        QStringLiteral("%1 (%2)").arg(why, platform::pgsql::describeServer(options_.server));
    // A server that answers but cannot be used gets words about its tables; the time of the outage
    // is shown only when it cannot be reached.
    if (reachable)
        setRemark(QStringLiteral("جداول الخادم غير صالحة"), detail);
    else
        setRemark(
            QStringLiteral("الخادم غير متاح منذ %1").arg(offlineSince_.toString(QStringLiteral("HH:mm"))),
            detail);
    if (was)
        emit onlineChanged(false);
}

void SharedStore::serverCell(const Cell& cell) {
    // An unusable value leaves seen_ alone too, so the next edit does not claim to have been based
    // on it.
    if (!cell.status.ok()) {
        // The store file keeps its time and the bell rings from it.
        setRemark(QStringLiteral("قيمة غير صالحة على الخادم"), cell.status.error().description);
        return;
    }
    if (pending_.contains(cell.bell))
        return; // an edit of ours is on its way; the server decides between them
    // Noted even when show() holds the value back; it becomes the base of the next edit of this
    // bell.
    seen_.insert(cell.bell, cell.at);
    show(cell);
}

// Puts a server value on the bell, unless someone is editing that bell. Then only the newest value
// is held, and editingEnded() decides whether it is still wanted.
void SharedStore::show(const Cell& cell) {
    const int bell = cell.bell;
    if (focused_ == bell) {
        heldBack_.insert(bell, cell);
        emit held(bell);
        return;
    }
    // Read before showTime() replaces it, so that the journal gets the old time and an unchanged
    // one is not journalled.
    const QString before = bells_->time(bell);
    bells_->showTime(bell, cell.value);
    had_.insert(bell, cell.value);
    // Journalled where it lands, as a change typed here is: this
    // computer's bell now rings at it.
    if (journal_ && before != cell.value)
        journal_->timeTaken(bells::bell(bell), before, cell.value,
                            cell.by.isEmpty() ? QStringLiteral("server")
                                              : QStringLiteral("server %1").arg(cell.by));
    emit shown(bell);
}

// The worker's answer to one push. Won and Lost settle the kept edit and end in settled(); Failed
// leaves it waiting and emits nothing.
void SharedStore::pushed(const Edit& edit, const PushOutcome& outcome) {
    switch (outcome.kind) {
    case PushOutcome::Failed:
        setRemark(QStringLiteral("تعذّر الحفظ على الخادم"), outcome.error.description);
        return; // it stays queued and goes up again with the next connection
    case PushOutcome::Lost:
        // Losing to the same value changes no bell, so it is not journalled as a loss.
        if (journal_ && outcome.server.value != edit.value)
            journal_->editLost(bells::bell(edit.bell), outcome.server.value, edit.value, edit.by);
        // A settle the file does not keep only sends the edit up once more.
        static_cast<void>(pending_.settle(edit));
        // Comes after the settle, because serverCell() ignores a bell that still has an edit
        // waiting. A newer edit of the same bell therefore still keeps the server's value off the
        // screen.
        serverCell(outcome.server);
        break;
    // With 07:45 in had_ and an edit to 08:00, a replaced 07:50 from another computer is
    // journalled as lost, while a replaced 07:45 is not, since this computer had it.
    case PushOutcome::Won:
        // The server judges by edit times alone; what it replaced is lost
        // only if this computer never had it. A time it had (the set-up's
        // upload it never read back before the server went, or an edit it
        // was shown) was replaced knowingly, as was an edit of its own.
        if (journal_ && outcome.overwritten.bell != 0 && outcome.overwritten.by != options_.computer &&
            outcome.overwritten.value != had_.value(edit.bell))
            journal_->editLost(bells::bell(edit.bell), edit.value, outcome.overwritten.value,
                               outcome.overwritten.by);
        // Moved on only after the comparison above, which needs the value held before this edit.
        had_.insert(edit.bell, edit.value);
        static_cast<void>(pending_.settle(edit));
        // With a newer edit of the bell still waiting, seen_ is left for that edit's answer to
        // set.
        if (!pending_.contains(edit.bell))
            seen_.insert(edit.bell, edit.at);
        break;
    }
    emit settled(edit.bell);
}

void SharedStore::editingStarted(int bell) {
    // One bell at most is being edited, and 0 stands for none. typed_ starts afresh, so only
    // typing from now on can outdo a value held back.
    focused_ = bell;
    typed_[bell] = false;
}

void SharedStore::editingEnded(int bell) {
    // Cleared first, or show() would hold the value back again. If 07:50 arrived for bell 3 during
    // the editing, it is shown now when nothing was typed and dropped when something was.
    focused_ = 0;
    // What was typed meanwhile is the later edit and has gone up.
    if (heldBack_.contains(bell) && !typed_.value(bell))
        show(heldBack_.value(bell));
    heldBack_.remove(bell);
}

void SharedStore::setRemark(const QString& brief, const QString& detail) {
    remark_ = brief;
    bells_->setStoreRemark(brief, detail);
}

// Sees every journal entry and turns soundings and missed bells into rows for the school's record.
// A late entry makes no row; it only leaves its minute for the sounding that follows.
void SharedStore::journalled(const JournalEntry& entry) {
    const bool sounded = entry.kind == Journal::kSounded;
    if (!sounded && entry.kind != Journal::kMissed && entry.kind != Journal::kLate)
        return;
    bool ok = false;
    const int bell = entry.fields.value(0).toInt(&ok);
    // A missing or non-numeric first field leaves `ok` false, and a number outside 1 to kCount
    // names no bell; neither may reach the lookup in bells::bell().
    if (!ok || bell < 1 || bell > bells::kCount)
        return;
    if (entry.kind == Journal::kLate) {
        lateMinute_.insert(bell, entry.fields.value(2));
        return;
    }
    // The outcome and its cause as the journal words them, whatever their kind.
    SchoolSounding s{options_.computer,
                     entry.at.date(),
                     timetableOption(bells::bell(bell).timetable),
                     bell,
                     {},
                     entry.at.time().toString(QStringLiteral("HH:mm:ss")),
                     {},
                     entry.trouble,
                     {}};
    if (sounded) {
        // A bell due at 07:45 that sounds at 07:47:10 is recorded under minute 07:45 with the time
        // 07:47:10. take() removes the minute, so the bell's next sounding goes by its own time
        // again.
        s.minute = lateMinute_.contains(bell) ? lateMinute_.take(bell)
                                              : entry.at.time().toString(QStringLiteral("HH:mm"));
        s.outcome = entry.fields.value(3);
        // The detail only: the sink's facts after it are the computer's own journal's.
        s.cause = entry.fields.value(4);
    } else {
        s.minute = entry.fields.value(2);
        s.outcome = QStringLiteral("missed");
        s.cause = entry.fields.value(3);
    }
    record(s);
}

void SharedStore::record(const SchoolSounding& sounding) {
    // Kept before it is sent: a server that goes meanwhile loses nothing.
    if (const platform::com::Status kept = soundings_.add(sounding); !kept)
        qCWarning(log::store, "a sounding waiting for the server cannot be kept: %s",
                  qUtf8Printable(kept.error().description));
    // Offline, the sounding waits in the file for wentOnline(). Sent or not, it leaves the file
    // only through soundingRecorded().
    if (online_)
        QMetaObject::invokeMethod(
            worker_, [w = worker_, sounding] { w->record(sounding); }, Qt::QueuedConnection);
}

void SharedStore::soundingRecorded(const SchoolSounding& sounding) {
    if (const platform::com::Status settled = soundings_.settle(sounding); !settled)
        qCWarning(log::store, "a sounding the server has may go up again: %s",
                  qUtf8Printable(settled.error().description));
    emit recorded(sounding.bell);
}

void SharedStore::recordRefused(const QString& why) {
    // Compared by its wording, so a refusal for another reason is still logged. The sounding
    // itself is not settled here and stays kept.
    if (refused_.contains(why))
        return; // said once in the program's life, not every minute
    refused_.insert(why);
    qCWarning(log::store,
              "the school's record on the server cannot be used (set it up with belvor-store "
              "init): %s",
              qUtf8Printable(why));
}

// A bell may have no timer, which is passed over. The unique connection keeps a repeated call from
// making a timer tick twice into the same store.
void SharedStore::followTicks() {
    for (const Bell& bell : bells::kTable)
        if (platform::UiTimer* timer = bells_->timer(bell.number))
            connect(timer, &platform::UiTimer::tick, this, &SharedStore::ticked, Qt::UniqueConnection);
}

// Lets a further timer drive the alive marks of every living store, by the same path as the bells'
// own timers.
void SharedStore::rideAlso(platform::UiTimer* timer) {
    for (SharedStore* store : std::as_const(living()))
        connect(timer, &platform::UiTimer::tick, store, &SharedStore::ticked, Qt::UniqueConnection);
}

void SharedStore::ticked() {
    // Every timer of a pass ticks at once: one mark after them all.
    if (markQueued_)
        return;
    markQueued_ = true;
    // Runs once the event loop is reached again, after the ticks of this pass; Qt drops the call
    // if the store is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the work, so that a later tick can queue the next check.
            markQueued_ = false;
            const QDateTime at = now();
            // Cut to the minute: ticks at 07:45:03 and 07:45:41 both give 07:45, and only the
            // first leads to a mark. Comparing for difference, not for later, also marks after the
            // clock is set back.
            const QDateTime minute(at.date(), QTime(at.time().hour(), at.time().minute()));
            if (minute != marked_)
                markAlive();
        },
        Qt::QueuedConnection);
}

void SharedStore::markAlive() {
    const QDateTime at = now();
    // Noted even when offline, where nothing is sent; wentOnline() calls here directly and so does
    // not depend on the minute having changed.
    marked_ = QDateTime(at.date(), QTime(at.time().hour(), at.time().minute()));
    if (!online_)
        return;
    QList<ArmedBell> armed;
    for (const Bell& bell : bells::kTable) {
        const QString time = bells_->time(bell.number);
        const platform::UiTimer* timer = bells_->timer(bell.number);
        // Counted as armed only with a timer that is enabled and a time that can ring, so an empty
        // or malformed time is not reported as a bell that will sound.
        if (timer && timer->isEnabled() && BellChecks::canRing(time))
            armed.append({timetableOption(bell.timetable), bell.number, time});
    }
    // The captures are copies made in this thread, the armed text included, so the worker reads
    // none of the store's members.
    QMetaObject::invokeMethod(
        worker_,
        [w = worker_, computer = options_.computer, at, text = armedText(armed)] {
            w->markAlive(computer, at, text);
        },
        Qt::QueuedConnection);
}

void SharedStore::school(const SchoolRecord& record, const QDateTime& at) {
    emit schoolSeen(record);
    // Judged for the day of `at` and as things stood at that moment; other days of the record go
    // only to the listeners of schoolSeen().
    const SchoolGrid grid = schoolGrid(record, at.date(), at);
    for (qsizetype c = 0; c < grid.computers.size(); ++c) {
        const QString& computer = grid.computers.at(c);
        if (computer == options_.computer)
            continue; // its own bells it journals itself
        for (qsizetype r = 0; r < grid.rows.size(); ++r) {
            // The grid is stored by row, one row for each bell, with the computers as its columns.
            const SchoolCell& cell = grid.cells.at(r).at(c);
            if (cell.mark != SchoolCell::Failed && cell.mark != SchoolCell::Missed)
                continue;
            const SchoolGrid::Row& row = grid.rows.at(r);
            const bool failed = cell.mark == SchoolCell::Failed;
            // One notice for a bell, computer and day: the record comes again and again with the
            // same failure in it. The mark is not part of the key, so a bell told as missed is not
            // told again as failed, and the day in it lets tomorrow's failure through.
            const QString key = QStringList{grid.day.toString(Qt::ISODate), computer, row.timetable,
                                            QString::number(row.bell)}
                                    .join(QLatin1Char('\t'));
            if (told_.contains(key))
                continue;
            told_.insert(key);
            // What other computers wrote passes through schoolText() before it reaches the journal
            // or the notice; the key and the witnessed() signal keep the name as recorded.
            const QString who = schoolText(computer);
            const QString minute = schoolText(row.minute, 5);
            const QString why = schoolText(cell.why, 200);
            if (journal_)
                journal_->schoolBell(who, schoolText(row.timetable), row.bell, minute,
                                     failed ? QStringLiteral("failed") : QStringLiteral("missed"), why);
            platform::desktopNotice::show(
                QStringLiteral("belvor"),
                (failed ? QStringLiteral("جرس لم يُسمع في %1") : QStringLiteral("جرس فات في %1")).arg(who),
                QStringLiteral("bell %1 (%2) on %3: %4").arg(row.bell).arg(minute, who, why), true);
            emit witnessed(computer, row.bell);
        }
    }
}

void shareStore(BellCore* bells, Journal* journal) {
    SettingsFile settings = SettingsFile::read(settingsPath());
    // Counted before the server setting is read, so that only the problems this reading adds are
    // reported here.
    const int before = settings.problemCount();
    const std::optional<QString> server = serverSetting(settings);
    for (const QString& problem : settings.problems(before)) {
        qCWarning(log::store, "%s", qUtf8Printable(problem));
        if (journal)
            journal->settingsProblem(problem);
    }
    // Without a server no store is made at all: no thread, no files of waiting entries, and the
    // bells work from this computer alone.
    if (!server)
        return;
    SharedStore::Options options;
    options.server = *server;
    options.pendingPath =
        QDir::current().absoluteFilePath(bells::text(bells::kStoreFile) + QStringLiteral(".pending"));
    options.soundingsPath =
        QDir::current().absoluteFilePath(bells::text(bells::kStoreFile) + QStringLiteral(".soundings"));
    options.computer = computerSetting(settings).value_or(QSysInfo::machineHostName());
    // Not kept in a variable because `bells` owns it as its parent and destroys it.
    new SharedStore(bells, std::move(options), journal);
}

} // namespace belvor::store
