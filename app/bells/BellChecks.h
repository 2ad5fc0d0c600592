#pragma once

#include "app/bells/BellTable.h"

#include <QDateTime>
#include <QString>
#include <QTime>
#include <array>
#include <functional>

class QObject;

namespace platform {
class UiTimer;
namespace mci {
class Player;
}
} // namespace platform

namespace belvor {

// The 26 bell checks: Timer1 to Timer26, minute timers made on the window so
// that they go with it. Once armed, a check compares the clock, written as
// "hh:mm", with its field's text at every tick; when they are equal it sounds
// its bell on the shared player and disarms itself.
//
// A check remembers the last minute it compared, and each tick compares every
// minute the clock has passed through since: a tick comes late when the
// program was stopped or busy, and the wall clock may be stepped between two
// ticks, so two ticks can fall two or more clock minutes apart. A bell whose
// minute ended less than kLateLimitSeconds before the tick sounds at once,
// late; one older than that (a computer asleep, a clock set far forward) is
// missed: it stays silent and armed, and is told as missed. A clock set back
// compares no minute twice; set back further than that limit, the check
// counts from the minute it finds, as if armed then.
//
// The checks tick in step with every other minute timer of the waiting
// program, so that they all wake it once a minute: a check armed while others
// tick takes their phase, and its first tick, up to a minute early, finds
// nothing to compare when it comes in the minute the check was armed in. The
// minutes a check compares are the same as when it ticks from its own arming;
// only the second within the minute at which its bell sounds is the others'.
// So bells of one minute in the two timetables sound in one pass, as two
// bells of one timetable do: the one armed later takes the player at once.
class BellChecks {
public:
    using FieldText = std::function<QString(int bell)>;
    using PlayerOf = std::function<platform::mci::Player&()>;

    // How long after its minute ended a bell still sounds when a tick finds
    // that minute passed; older ones are missed.
    static constexpr qint64 kLateLimitSeconds = 120;

    // A bell whose minute the clock passed between two ticks of its check.
    struct Passed {
        int bell;
        // The bell's minute, as the clock writes it.
        QString minute;
        // How long after that minute ended the check looked.
        qint64 secondsAfter;
        // Sounded late; otherwise missed.
        bool sounded;
    };

    BellChecks(QObject* window, FieldText fieldText, PlayerOf player);

    platform::UiTimer* timer(int bell) const { return timers_.at(size_t(bell - 1)); }

    // Enables the checks of the timetable's bells in ascending order; their
    // first comparison comes in the next minute or later. Checks already
    // armed keep their phase. Nothing else changes. Armed in the day's first
    // minute, 00:00 (a school day's arming by the unattended mode comes then,
    // at the day watch's first tick of the day), a check also compares that
    // minute, once, as soon as control is back in the event loop: a day's
    // arming includes its first minute, and the program wakes no more often.
    void arm(Timetable timetable);

    // The tick of bell check `bell`.
    void tick(int bell);

    // Told the bell's number after each sounding, once its commands are given.
    void onSounded(std::function<void(int bell)> sounded) { sounded_ = std::move(sounded); }
    // Told of each passed minute, before onSounded when it sounds late.
    void onPassed(std::function<void(const Passed&)> passed) { passed_ = std::move(passed); }

    // The clock as the checks write it: two-digit hour 00 to 23, a colon, two
    // digits of minute.
    static QString clockText(const QTime& time);
    // Whether a field's text can ever equal the clock: the clock's own
    // writing of a minute, "00:00" to "23:59". Any other text ("7:15",
    // " 07:15", "24:00", "07.05", other digits) never sounds.
    static bool canRing(const QString& text);

private:
    // Compares `minute` with the bell's field, if its check is armed, and
    // sounds and disarms on a match; true when it sounded.
    bool compare(int bell, const QString& minute);
    // The bell's minute, if it lies after `after` and before `minute`, the
    // minute of `now`: sounded late or missed.
    void lookBack(int bell, const QDateTime& after, const QDateTime& minute, const QDateTime& now);
    void sound(const Bell& bell);
    void disarmSounded(int bell);

    std::array<platform::UiTimer*, bells::kCount> timers_{};
    // The start of the last minute each check compared, or was armed in.
    std::array<QDateTime, bells::kCount> compared_{};
    FieldText fieldText_;
    PlayerOf player_;
    std::function<void(int bell)> sounded_;
    std::function<void(const Passed&)> passed_;
};

} // namespace belvor
