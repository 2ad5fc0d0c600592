#include "app/bells/BellChecks.h"

#include "platform/kernel/Clock.h"
#include "platform/mci/Player.h"
#include "platform/toolkit/UiTimer.h"

#include <QMetaObject>

#include <utility>

namespace belvor {

namespace {
// The day's first minute, which no check armed by the day's start would
// otherwise compare: that start comes within it, and a check's first tick a
// minute later.
const QTime kFirstMinute(0, 0);

QDateTime minuteOf(const QDateTime& at) {
    const QTime time = at.time();
    return QDateTime(at.date(), QTime(time.hour(), time.minute()));
}
} // namespace

BellChecks::BellChecks(QObject* window, FieldText fieldText, PlayerOf player)
    : fieldText_(std::move(fieldText)), player_(std::move(player)) {
    for (const Bell& bell : bells::kTable) {
        auto* timer = new platform::UiTimer(window, bell.timerName());
        timer->setInterval(bells::kCheckIntervalMs);
        timer->setInStep(true);
        QObject::connect(timer, &platform::UiTimer::tick, window,
                         [this, number = bell.number] { tick(number); });
        timers_.at(size_t(bell.number - 1)) = timer;
    }
}

void BellChecks::arm(Timetable timetable) {
    // The minute of arming counts as compared: a first tick that still
    // comes in it, in the others' phase, finds nothing to compare.
    const QDateTime armedIn = minuteOf(platform::clock().now());
    const bool firstMinute = armedIn.time() == kFirstMinute;
    for (const Bell& bell : bells::of(timetable)) {
        platform::UiTimer* check = timer(bell.number);
        if (check->isEnabled())
            continue;
        compared_.at(size_t(bell.number - 1)) = armedIn;
        check->setEnabled(true);
        if (firstMinute) {
            // Posted, not compared here: whoever armed has said so before the
            // bell sounds, and no timer wakes the program for it.
            QMetaObject::invokeMethod(
                check, [this, number = bell.number] { compare(number, clockText(kFirstMinute)); },
                Qt::QueuedConnection);
        }
    }
}

QString BellChecks::clockText(const QTime& time) {
    return QStringLiteral("%1:%2")
        .arg(time.hour(), 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'));
}

bool BellChecks::canRing(const QString& text) {
    // The clock's writing of the minute read back: whatever the reading
    // forgives (a missing zero, other digits), the writing does not.
    const QTime time = QTime::fromString(text, QStringLiteral("hh:mm"));
    return time.isValid() && clockText(time) == text;
}

void BellChecks::tick(int number) {
    const QDateTime now = platform::clock().now();
    const QDateTime minute = minuteOf(now);
    QDateTime& compared = compared_.at(size_t(number - 1));
    if (!compared.isValid())
        compared = minute.addSecs(-60);
    if (minute <= compared) {
        // The clock was set back, or the tick came early in the minute of
        // arming: nothing is compared twice. Set back a long way, the check
        // counts on from here.
        if (minute.secsTo(compared) > kLateLimitSeconds)
            compared = minute;
        return;
    }
    const QDateTime after = std::exchange(compared, minute);
    if (!compare(number, clockText(minute.time())))
        lookBack(number, after, minute, now);
}

void BellChecks::lookBack(int number, const QDateTime& after, const QDateTime& minute, const QDateTime& now) {
    if (!timer(number)->isEnabled())
        return;
    const QString text = fieldText_(number);
    if (!canRing(text))
        return;
    // The latest time the clock showed the bell's minute before this one;
    // a jump over days is told once.
    QDateTime due(minute.date(), QTime::fromString(text, QStringLiteral("hh:mm")));
    if (due >= minute)
        due = due.addDays(-1);
    if (due <= after)
        return;
    const qint64 secondsAfter = due.addSecs(60).secsTo(now);
    const bool late = secondsAfter < kLateLimitSeconds;
    if (late)
        sound(bells::bell(number));
    if (passed_)
        passed_(Passed{number, text, secondsAfter, late});
    if (late)
        disarmSounded(number);
}

bool BellChecks::compare(int number, const QString& minute) {
    // Silenced or sounded since the comparison was posted.
    if (!timer(number)->isEnabled())
        return false;
    // The field's text as it is now, typed or stored, compared character for
    // character: "7:15" or " 07:15" never equals the clock.
    if (fieldText_(number) != minute)
        return false;
    sound(bells::bell(number));
    disarmSounded(number);
    return true;
}

void BellChecks::disarmSounded(int number) {
    timer(number)->setEnabled(false);
    if (sounded_)
        sounded_(number);
}

void BellChecks::sound(const Bell& bell) {
    // The file and the device first; "prev" puts a player still open on an
    // earlier bell back to its start, then "open" and "play". Nothing is read
    // back: a failed command must not keep the check from disarming.
    platform::mci::Player& player = player_();
    player.setFileName(bells::text(bell.sound));
    player.setDeviceType(bells::text(bells::kDeviceType));
    player.setCommand(QStringLiteral("prev"));
    player.setCommand(QStringLiteral("open"));
    player.setCommand(QStringLiteral("play"));
}

} // namespace belvor
