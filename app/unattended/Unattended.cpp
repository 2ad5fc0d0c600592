/*
 * Arms the bells at program start and then, on a timer, arms or silences them as the calendar day
 * changes. start loads the window, runs the timetables and makes the watch; from there look asks
 * DayArming what the day calls for, and apply carries it out, handing school days to choose when
 * rules are set. chosen_ carries the rules' last choice from one day to the next, and a list of
 * living watches serves watched().
 */
#include "app/unattended/Unattended.h"

#include "app/CommandLine.h"
#include "app/bells/ScheduleWindow.h"
#include "app/common/FormNames.h"
#include "app/journal/JournalRecorder.h"
#include "app/unattended/DayPlan.h"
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

Unattended* Unattended::start(const QList<Timetable>& timetables, SchoolDays days,
                              calendar::TimetableRules rules) {
    // Set before the window loads, so that what is said while loading or running does not wait for
    // a click.
    ScheduleWindow::tellTo(tellNobodyThere);
    auto* window = qobject_cast<ScheduleWindow*>(platform::forms::load(formNames::schedule));
    if (!window) {
        // No watch was made, so no destructor will undo this.
        ScheduleWindow::tellTo({});
        return nullptr;
    }
    for (Timetable timetable : timetables)
        window->bells()->run(timetable, Arming::Unattended);
    // Made only after the runs above, since the constructor takes the timetables as already armed.
    // The bells' core becomes its parent and deletes it, so callers hold a plain pointer they do
    // not own.
    return new Unattended(window->bells(), timetables, std::move(days), std::move(rules));
}

Unattended::Unattended(BellCore* bells, QList<Timetable> timetables, SchoolDays days,
                       calendar::TimetableRules rules)
    : QObject(bells), bells_(bells), timetables_(std::move(timetables)), days_(std::move(days)),
      rules_(std::move(rules)), minute_(new platform::UiTimer(this, QStringLiteral("DayWatch"))) {
    minute_->setInterval(bells::kCheckIntervalMs);
    minute_->setInStep(true);
    connect(minute_, &platform::UiTimer::tick, this, &Unattended::look);
    minute_->setEnabled(true);
    living().append(this);
    const QDate today = platform::clock().now().date();
    // This marks today as handled, so later ticks on the same day do nothing. None here means a
    // school day that Run has armed already; only rules can still change the selection.
    const DayArming::Action action = days_.start(today);
    if (action == DayArming::Action::None && rules_.isSet())
        choose(today, true);
    else
        apply(action, today);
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
    if (action == DayArming::Action::Arm && rules_.isSet()) {
        choose(today, false);
    } else if (action == DayArming::Action::Arm) {
        for (Timetable timetable : timetables_)
            bells_->arm(timetable, Arming::Unattended);
    } else if (action == DayArming::Action::Silence) {
        const QString why = whySilent(days_.schoolDays().kind(today));
        // Rules may have armed timetables outside the --arm list, so both lists count.
        for (const TimetableInfo& info : bells::kTimetables)
            if (timetables_.contains(info.timetable) || chosen_.contains(info.timetable))
                bells_->silence(info.timetable, why);
        chosen_.clear();
    }
}

void Unattended::choose(const QDate& today, bool starting) {
    const DayPlan plan = planDay(today, days_.schoolDays(), rules_, timetables_);
    const calendar::DayChoice& choice = plan.choice;
    QStringList names;
    for (Timetable timetable : choice.timetables)
        names << timetableOption(timetable);
    if (Journal* journal = programJournal())
        journal->notice(
            QStringLiteral("%1: the rule \"%2\" chooses %3")
                .arg(today.toString(Qt::ISODate), choice.rule,
                     names.isEmpty() ? QStringLiteral("no timetable") : names.join(QStringLiteral(" and "))));
    // Going through the table visits a timetable once even if it is in both lists. With A armed by
    // Run and the rule choosing A and B at the start, A is left as it is and B is armed; if the
    // rule chooses only B, A is silenced.
    for (const TimetableInfo& info : bells::kTimetables) {
        const Timetable timetable = info.timetable;
        const bool armedByRun = starting && timetables_.contains(timetable);
        if (choice.timetables.contains(timetable)) {
            if (!armedByRun)
                bells_->arm(timetable, Arming::Unattended);
        } else if (timetables_.contains(timetable) || chosen_.contains(timetable)) {
            bells_->silence(timetable, QStringLiteral("by the rule %1").arg(choice.rule));
        }
    }
    // Replaced last: the loop above still needs the previous choice to know what to silence.
    chosen_ = choice.timetables;
}

} // namespace belvor
