#include "app/unattended/DayArming.h"

namespace belvor {

namespace {
// Days further than this from today can no longer be reached by a clock
// that is roughly right; forgetting them keeps the set small over years.
constexpr qint64 kRememberDays = 366;
} // namespace

DayArming::Action DayArming::start(const QDate& today) {
    return decide(today, Action::None);
}

DayArming::Action DayArming::look(const QDate& today) {
    return decide(today, Action::Arm);
}

DayArming::Action DayArming::decide(const QDate& today, Action onSchoolDay) {
    if (handled_.contains(today))
        return Action::None;
    for (auto it = handled_.begin(); it != handled_.end();)
        it = qAbs(it->daysTo(today)) > kRememberDays ? handled_.erase(it) : std::next(it);
    handled_.insert(today);
    return days_.isSchoolDay(today) ? onSchoolDay : Action::Silence;
}

} // namespace belvor
