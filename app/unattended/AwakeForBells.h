#pragma once

#include "app/bells/BellTable.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QTime>
#include <optional>

namespace platform {
class UiTimer;
namespace session {
class SleepInhibitor;
}
} // namespace platform

namespace belvor {

class BellCore;
class Journal;

namespace awake {
// How many minutes before the day's first bell the computer is held awake:
// enough for a computer woken late to settle before the bell.
inline constexpr int kLeadMinutes = 5;

// Until when the computer should be held awake at `now`, or nothing: from
// kLeadMinutes before the first of today's bells `due` (their times, a bell
// whose minute passed more than two minutes ago is tomorrow's) to the last of
// them, kept through the gaps between bells once `held`, and while a bell's
// sound still plays (`sounding`).
std::optional<QTime> holdUntil(QTime now, const QList<QTime>& due, bool sounding, bool held);

// What a person reads in the list of what keeps the computer awake.
QString reason(QTime until);
} // namespace awake

// Keeps the computer awake for the armed bells: a hold on sleep from the
// login manager taken kLeadMinutes before the day's first armed bell and let
// go after the last has rung out, when every timetable is silenced and when
// the program ends (and, the manager's own rule, when the process dies). A
// manager that refuses is journalled once for the arming; the bells go on.
// Looks once a minute, in step with the bells' checks, only while bells are
// due. Goes with the bells' core.
class AwakeForBells : public QObject {
    Q_OBJECT
public:
    // `journal` may be null.
    AwakeForBells(BellCore* bells, Journal* journal);

    // What the minute timer does; public for tests.
    void look();
    bool isHeld() const;

private:
    void let(const QString& why);

    BellCore* bells_;
    Journal* journal_;
    platform::session::SleepInhibitor* hold_;
    platform::UiTimer* minute_;
    QSet<int> due_;
    QSet<int> sounding_;
    QTime until_;
    bool refused_ = false;
};

// Keeps the computer awake for what `bells` arm, journalling in the
// program's journal; nothing before the program's journal has started.
void keepAwakeForBells(BellCore* bells);

} // namespace belvor
