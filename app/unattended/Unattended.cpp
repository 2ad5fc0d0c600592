#include "app/unattended/Unattended.h"

#include "app/bells/ScheduleWindow.h"
#include "app/common/FormNames.h"
#include "app/journal/JournalRecorder.h"
#include "platform/kernel/Clock.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/UiTimer.h"

#include <QPushButton>
#include <QRadioButton>

namespace belvor {

namespace {
QString whySilent(SchoolDays::Kind kind) {
    return kind == SchoolDays::Kind::Holiday ? QStringLiteral("holiday") : QStringLiteral("weekend");
}
} // namespace

Unattended* Unattended::start(const QList<Timetable>& timetables, SchoolDays days) {
    auto* window = qobject_cast<ScheduleWindow*>(platform::forms::load(formNames::schedule));
    if (!window)
        return nullptr;
    auto* recorder = window->findChild<JournalRecorder*>();
    if (recorder)
        recorder->setUnattended(true);
    // As a user does it: the timetable's option, then its Run button.
    for (Timetable timetable : timetables) {
        window->option(timetable)->click();
        window->runButton(timetable)->click();
    }
    if (recorder)
        recorder->setUnattended(false);
    return new Unattended(window, timetables, std::move(days));
}

Unattended::Unattended(ScheduleWindow* window, QList<Timetable> timetables, SchoolDays days)
    : QObject(window), window_(window), timetables_(std::move(timetables)), days_(std::move(days)),
      minute_(new platform::UiTimer(this, QStringLiteral("DayWatch"))) {
    minute_->setInterval(bells::kCheckIntervalMs);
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
        auto* recorder = window_->findChild<JournalRecorder*>();
        if (recorder)
            recorder->setUnattended(true);
        for (Timetable timetable : timetables_)
            window_->arm(timetable);
        if (recorder)
            recorder->setUnattended(false);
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
