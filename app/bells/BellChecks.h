#pragma once

#include "app/bells/BellTable.h"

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
// The checks tick in step with every other minute timer of the waiting
// program, so that they all wake it once a minute: a check armed while others
// tick takes their phase, and its first tick, up to a minute early, looks at
// nothing when it comes in the minute the check was armed in. The minutes a
// check compares are the same as when it ticks from its own arming; only the
// second within the minute at which its bell sounds is the others'. So bells
// of one minute in the two timetables sound in one pass, as two bells of one
// timetable do: the one armed later takes the player at once.
class BellChecks {
public:
    using FieldText = std::function<QString(int bell)>;
    using PlayerOf = std::function<platform::mci::Player&()>;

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

    // The clock as the checks write it: two-digit hour 00 to 23, a colon, two
    // digits of minute.
    static QString clockText(const QTime& time);

private:
    // Compares `minute` with the bell's field, if its check is armed, and
    // sounds and disarms on a match.
    void compare(int bell, const QString& minute);
    void sound(const Bell& bell);

    std::array<platform::UiTimer*, bells::kCount> timers_{};
    // For a check armed into the others' phase and not yet ticked, the clock
    // text it was armed at; empty otherwise.
    std::array<QString, bells::kCount> joinedIn_{};
    FieldText fieldText_;
    PlayerOf player_;
    std::function<void(int bell)> sounded_;
};

} // namespace belvor
