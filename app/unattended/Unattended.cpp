#include "app/unattended/Unattended.h"

#include "app/bells/ScheduleWindow.h"
#include "app/common/FormNames.h"
#include "app/journal/JournalRecorder.h"
#include "platform/kernel/Clock.h"
#include "platform/session/DesktopNotice.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/UiTimer.h"

namespace belvor {

namespace {
// Kept to the process's end: a watch may go with its window after the
// statics have.
QList<Unattended*>& living() {
    static auto* watches = new QList<Unattended*>;
    return *watches;
}

QString whySilent(SchoolDays::Kind kind) {
    return kind == SchoolDays::Kind::Holiday ? QStringLiteral("holiday") : QStringLiteral("weekend");
}

// Nobody is there to click a message box, and one waiting for a click would
// hold up the day: what a box would say goes to the journal, and all but a
// note to the desktop as a notification.
void tellNobodyThere(const QString& text, ScheduleWindow::Said how) {
    if (Journal* journal = programJournal())
        journal->notice(text);
    if (how != ScheduleWindow::Said::Note)
        platform::desktopNotice::show(QStringLiteral("belvor"), QStringLiteral("بيلفور"), text,
                                      how == ScheduleWindow::Said::Warning);
}
} // namespace

Unattended* Unattended::start(const QList<Timetable>& timetables, SchoolDays days) {
    ScheduleWindow::tellTo(tellNobodyThere);
    auto* window = qobject_cast<ScheduleWindow*>(platform::forms::load(formNames::schedule));
    if (!window) {
        ScheduleWindow::tellTo({});
        return nullptr;
    }
    for (Timetable timetable : timetables)
        window->bells()->run(timetable, Arming::Unattended);
    return new Unattended(window->bells(), timetables, std::move(days));
}

Unattended::Unattended(BellCore* bells, QList<Timetable> timetables, SchoolDays days)
    : QObject(bells), bells_(bells), timetables_(std::move(timetables)), days_(std::move(days)),
      minute_(new platform::UiTimer(this, QStringLiteral("DayWatch"))) {
    minute_->setInterval(bells::kCheckIntervalMs);
    minute_->setInStep(true);
    connect(minute_, &platform::UiTimer::tick, this, &Unattended::look);
    minute_->setEnabled(true);
    living().append(this);
    const QDate today = platform::clock().now().date();
    apply(days_.start(today), today);
}

Unattended::~Unattended() {
    living().removeOne(this);
    // A schedule window loaded again later is one somebody opened.
    ScheduleWindow::tellTo({});
}

QList<Timetable> Unattended::watched() {
    QList<Timetable> timetables;
    for (const Unattended* watch : living())
        timetables += watch->timetables_;
    return timetables;
}

void Unattended::look() {
    const QDate today = platform::clock().now().date();
    apply(days_.look(today), today);
}

void Unattended::apply(DayArming::Action action, const QDate& today) {
    if (action == DayArming::Action::Arm) {
        for (Timetable timetable : timetables_)
            bells_->arm(timetable, Arming::Unattended);
    } else if (action == DayArming::Action::Silence) {
        const QString why = whySilent(days_.schoolDays().kind(today));
        for (Timetable timetable : timetables_)
            bells_->silence(timetable, why);
    }
}

} // namespace belvor
