#include "app/unattended/Unattended.h"

#include "app/bells/ScheduleWindow.h"
#include "app/common/FormNames.h"
#include "app/journal/JournalRecorder.h"
#include "platform/kernel/Clock.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/UiTimer.h"

#include <QPushButton>
#include <QRadioButton>
#include <functional>

namespace belvor {

namespace {
QString whySilent(SchoolDays::Kind kind) {
    return kind == SchoolDays::Kind::Holiday ? QStringLiteral("holiday") : QStringLiteral("weekend");
}

// Runs `arm` with the window's journal told that nobody pressed Run.
void armingUnattended(ScheduleWindow* window, const std::function<void()>& arm) {
    auto* recorder = window->findChild<JournalRecorder*>();
    if (recorder)
        recorder->setUnattended(true);
    arm();
    if (recorder)
        recorder->setUnattended(false);
}
} // namespace

Unattended* Unattended::start(const QList<Timetable>& timetables, SchoolDays days) {
    auto* window = qobject_cast<ScheduleWindow*>(platform::forms::load(formNames::schedule));
    if (!window)
        return nullptr;
    // As a user does it: the timetable's option, then its Run button.
    armingUnattended(window, [&] {
        for (Timetable timetable : timetables) {
            window->option(timetable)->click();
            window->runButton(timetable)->click();
        }
    });
    return new Unattended(window, timetables, std::move(days));
}

Unattended::Unattended(ScheduleWindow* window, QList<Timetable> timetables, SchoolDays days)
    : QObject(window), window_(window), timetables_(std::move(timetables)), days_(std::move(days)),
      minute_(new platform::UiTimer(this, QStringLiteral("DayWatch"))) {
    minute_->setInterval(bells::kCheckIntervalMs);
    minute_->setInStep(true);
    connect(minute_, &platform::UiTimer::tick, this, &Unattended::look);
    minute_->setEnabled(true);
    const QDate today = platform::clock().now().date();
    apply(days_.start(today), today);
}

void Unattended::look() {
    const QDate today = platform::clock().now().date();
    apply(days_.look(today), today);
}

void Unattended::apply(DayArming::Action action, const QDate& today) {
    Journal* journal = programJournal();
    if (action == DayArming::Action::Arm) {
        armingUnattended(window_, [this] {
            for (Timetable timetable : timetables_)
                window_->arm(timetable);
        });
    } else if (action == DayArming::Action::Silence) {
        for (Timetable timetable : timetables_) {
            for (const Bell& bell : bells::of(timetable))
                window_->timer(bell.number)->setEnabled(false);
            if (journal)
                journal->silenced(timetable, whySilent(days_.schoolDays().kind(today)));
        }
    }
}

} // namespace belvor
