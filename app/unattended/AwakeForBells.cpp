/*
 * Follows the bells' signals to know which are still due and which are sounding, and from that
 * decides whether to hold off sleep. Signals and the minute timer all end in look(), which works
 * out the answer anew and takes or releases the hold to match. A bell moves from due to sounding
 * when it starts and leaves when it is reported, so the last bell's hold outlasts its start. The
 * decision itself is a plain function of its arguments, without clock or state.
 */
#include "app/unattended/AwakeForBells.h"

#include "app/bells/BellCore.h"
#include "app/journal/JournalRecorder.h"
#include "platform/kernel/Clock.h"
#include "platform/session/SleepInhibitor.h"
#include "platform/toolkit/Program.h"
#include "platform/toolkit/UiTimer.h"

#include <algorithm>

namespace belvor {

namespace {
// Seconds are dropped, so comparisons are by whole minutes.
int minuteOf(QTime t) {
    return t.hour() * 60 + t.minute();
}
// A check may ring its bell up to two minutes late (a stall, a slow wake).
constexpr int kLateMinutes = 2;
} // namespace

// With bells at 08:00 and 13:00 and nothing held, 07:54 gives nothing and 07:55 gives 13:00. At
// 10:00 only the 13:00 bell is left: an existing hold is kept until then, but a new one would not
// begin before 12:55.
std::optional<QTime> awake::holdUntil(QTime now, const QList<QTime>& due, bool sounding, bool held) {
    const int nowMinute = minuteOf(now);
    std::optional<QTime> first, last;
    for (const QTime& t : due) {
        // An 08:00 bell still counts at 08:02 and is passed over from 08:03. Invalid times are
        // passed over too, so a bell without a readable time holds nothing.
        if (!t.isValid() || minuteOf(t) < nowMinute - kLateMinutes)
            continue;
        if (!first || t < *first)
            first = t;
        if (!last || t > *last)
            last = t;
    }
    // A sound still playing prolongs a hold but does not start one. The time returned is then just
    // `now`, which serves as a yes.
    if (!last)
        return held && sounding ? std::optional<QTime>(now) : std::nullopt;
    if (held || nowMinute >= minuteOf(*first) - kLeadMinutes)
        return last;
    return std::nullopt;
}

QString awake::reason(QTime until) {
    return QStringLiteral("بيلفور: أجراس اليوم حتى %1").arg(until.toString(QStringLiteral("HH:mm")));
}

AwakeForBells::AwakeForBells(BellCore* bells, Journal* journal)
    : QObject(bells), bells_(bells), journal_(journal), hold_(new platform::session::SleepInhibitor(this)),
      minute_(new platform::UiTimer(this, QStringLiteral("AwakeWatch"))) {
    minute_->setInterval(bells::kCheckIntervalMs);
    minute_->setInStep(true);
    connect(minute_, &platform::UiTimer::tick, this, &AwakeForBells::look);
    connect(bells, &BellCore::armed, this, [this](Timetable timetable) {
        for (const Bell& bell : bells::kTable)
            if (bell.timetable == timetable)
                due_.insert(bell.number);
        refused_ = false; // a new arming may ask again
        look();
    });
    connect(bells, &BellCore::silenced, this, [this](Timetable timetable) {
        for (const Bell& bell : bells::kTable)
            if (bell.timetable == timetable)
                due_.remove(bell.number);
        look();
    });
    connect(bells, &BellCore::sounded, this, [this](int bell) {
        // A bell that has sounded returns to due_ only when its timetable is armed again.
        due_.remove(bell);
        sounding_.insert(bell);
        look();
    });
    connect(bells, &BellCore::reported, this, [this](int bell) {
        sounding_.remove(bell);
        look();
    });
    connect(bells, &BellCore::missed, this, [this](int bell) {
        due_.remove(bell);
        look();
    });
    connect(platform::program::lifetime(), &platform::program::Lifetime::ending, this,
            [this] { let(QStringLiteral("the program ends")); });
}

bool AwakeForBells::isHeld() const {
    return hold_->isHeld();
}

void AwakeForBells::look() {
    QList<QTime> due;
    // Times are read from the bells at each look, so an edited time counts from the next one. A
    // text not in HH:mm form gives an invalid time, which holdUntil() passes over.
    for (int bell : std::as_const(due_))
        due.append(QTime::fromString(bells_->time(bell).trimmed(), QStringLiteral("HH:mm")));
    // A request still waiting for its answer counts as held, so that the next look does not send a
    // second one.
    const bool holding = hold_->isHeld() || hold_->isAsking();
    const std::optional<QTime> until =
        awake::holdUntil(platform::clock().now().time(), due, !sounding_.isEmpty(), holding);
    // A minute's look is needed only while something is due or held.
    minute_->setEnabled(!due_.isEmpty() || holding);
    // This is also the usual answer long before the first bell; let() then finds no hold and
    // journals nothing.
    if (!until) {
        let(due_.isEmpty() ? QStringLiteral("no bell is due") : QStringLiteral("the day's bells have rung"));
        return;
    }
    if (holding || refused_)
        return;
    // Kept in a member because the answer may come after this call has returned. It only words the
    // reason and the journal's line; the hold ends when look() says so, not at this time.
    until_ = *until;
    hold_->take(QStringLiteral("belvor"), awake::reason(until_), [this](const platform::com::Status& status) {
        if (status.ok()) {
            if (journal_)
                journal_->awake(true, until_.toString(QStringLiteral("HH:mm")));
            return;
        }
        // Set before look() is called again, which would otherwise ask once more at once and could
        // go round without end.
        refused_ = true;
        if (journal_)
            journal_->awakeRefused(status.error().description);
        look();
    });
}

void AwakeForBells::let(const QString& why) {
    // Read before the release, which would make it false. It keeps repeated calls from journalling
    // an end again, while release() also covers a request not yet answered.
    const bool held = hold_->isHeld();
    hold_->release();
    if (held && journal_)
        journal_->awake(false, why);
}

// The new object has `bells` as its parent and is deleted with it. Each call makes another, so one
// call per core is enough.
void keepAwakeForBells(BellCore* bells) {
    // The program's own bells only: windows a test loads ask nothing of the
    // machine's login manager.
    if (Journal* journal = programJournal())
        new AwakeForBells(bells, journal);
}

} // namespace belvor
