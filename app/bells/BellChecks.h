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
class BellChecks {
public:
    using FieldText = std::function<QString(int bell)>;
    using PlayerOf = std::function<platform::mci::Player&()>;

    BellChecks(QObject* window, FieldText fieldText, PlayerOf player);

    platform::UiTimer* timer(int bell) const { return timers_.at(size_t(bell - 1)); }

    // Enables the checks of the timetable's bells in ascending order; their
    // first tick comes one interval later. Nothing else changes.
    void arm(Timetable timetable);

    // The tick of bell check `bell`.
    void tick(int bell);

    // Told the bell's number after each sounding, once its commands are given.
    void onSounded(std::function<void(int bell)> sounded) { sounded_ = std::move(sounded); }

    // The clock as the checks write it: two-digit hour 00 to 23, a colon, two
    // digits of minute.
    static QString clockText(const QTime& time);

private:
    void sound(const Bell& bell);

    std::array<platform::UiTimer*, bells::kCount> timers_{};
    FieldText fieldText_;
    PlayerOf player_;
    std::function<void(int bell)> sounded_;
};

} // namespace belvor
