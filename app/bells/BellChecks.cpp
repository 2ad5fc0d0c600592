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
const QString kFirstMinute = QStringLiteral("00:00");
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
    const QString armedIn = clockText(platform::clock().now().time());
    const QString joining = platform::UiTimer::inStepWaiting(bells::kCheckIntervalMs) ? armedIn : QString();
    const bool firstMinute = armedIn == kFirstMinute;
    for (const Bell& bell : bells::of(timetable)) {
        platform::UiTimer* check = timer(bell.number);
        if (check->isEnabled())
            continue;
        // A tick of the check that still comes in the first minute finds it
        // compared already.
        joinedIn_.at(size_t(bell.number - 1)) = firstMinute ? armedIn : joining;
        check->setEnabled(true);
        if (firstMinute) {
            // Posted, not compared here: whoever armed has said so before the
            // bell sounds, and no timer wakes the program for it.
            QMetaObject::invokeMethod(
                check, [this, number = bell.number, armedIn] { compare(number, armedIn); },
                Qt::QueuedConnection);
        }
    }
}

QString BellChecks::clockText(const QTime& time) {
    return QStringLiteral("%1:%2")
        .arg(time.hour(), 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'));
}

void BellChecks::tick(int number) {
    const QString now = clockText(platform::clock().now().time());
    if (std::exchange(joinedIn_.at(size_t(number - 1)), QString()) == now)
        return;
    compare(number, now);
}

void BellChecks::compare(int number, const QString& minute) {
    // Silenced or sounded since the comparison was posted.
    if (!timer(number)->isEnabled())
        return;
    // The field's text as it is now, typed or stored, compared character for
    // character: "7:15" or " 07:15" never equals the clock.
    if (fieldText_(number) != minute)
        return;
    sound(bells::bell(number));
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
