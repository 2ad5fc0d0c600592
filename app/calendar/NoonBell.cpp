/*
 * Compares today's date with day_ at the start and on each tick, and on a new day works out noon_
 * and passes it to the bells' core through set, unless the time was typed by hand. Two signals of
 * the core feed back into this: typed keeps the hand-set time until the date changes, and shown
 * puts noon_ back when another time has come in. followNoonPrayer looks at programCalendar() once,
 * so the settings have to be in place before it is called.
 */
#include "app/calendar/NoonBell.h"

#include "app/bells/BellCore.h"
#include "app/calendar/SunTransit.h"
#include "app/journal/Journal.h"
#include "app/journal/JournalFile.h"
#include "app/journal/JournalRecorder.h"
#include "app/settings/SettingsFile.h"
#include "platform/kernel/Clock.h"
#include "platform/toolkit/UiTimer.h"

namespace belvor::calendar {

NoonBell::NoonBell(BellCore* bells, Place place, Journal* journal, const QTimeZone& zone,
                   TypedEarlier typedEarlier)
    : QObject(bells), bells_(bells), place_(place), journal_(journal), zone_(zone),
      typedEarlier_(std::move(typedEarlier)),
      minute_(new platform::UiTimer(this, QStringLiteral("NoonWatch"))) {
    minute_->setInterval(bells::kCheckIntervalMs);
    minute_->setInStep(true);
    connect(minute_, &platform::UiTimer::tick, this, &NoonBell::look);
    // Typing at another bell must not clear the flag; only look() resets it, on a new day.
    connect(bells_, &BellCore::typed, this, [this](int bell) { typed_ = typed_ || bell == kBell; });
    connect(bells_, &BellCore::shown, this, &NoonBell::shownElsewhere);
    minute_->setEnabled(true);
    // day_ is still a null date, so this first look takes today as new and does not wait for a
    // tick.
    look();
}

void NoonBell::shownElsewhere(int bell) {
    // Once the bell shows noon_ the last test fails, so a signal raised by set's own showTime
    // would end here.
    if (bell == kBell && !typed_ && !noon_.isEmpty() && bells_->time(kBell) != noon_)
        set(QStringLiteral("; the server's time is not taken"));
}

void NoonBell::set(const QString& why) {
    // Read before showTime replaces it, since the journal records the old time beside the new.
    const QString before = bells_->time(kBell);
    if (before == noon_)
        return;
    bells_->showTime(kBell, noon_);
    if (journal_)
        journal_->timeTaken(bells::bell(kBell), before, noon_,
                            QStringLiteral("the noon prayer of %1 at %2, %3%4%5")
                                .arg(day_.toString(Qt::ISODate))
                                .arg(place_.latitude)
                                .arg(place_.longitude)
                                .arg(place_.noonMinutes != 0
                                         ? QStringLiteral(", the transit + %1 min").arg(place_.noonMinutes)
                                         : QString(),
                                     why));
}

void NoonBell::look() {
    const QDate today = platform::clock().now().date();
    if (today == day_)
        return;
    day_ = today;
    // Asked while the bell still shows its old time; after set it would compare noon_ with the
    // journal instead.
    typed_ = typedEarlier_ && typedEarlier_(today, bells_->time(kBell));
    noon_ = noonPrayer(place_.longitude, place_.noonMinutes, today, zone_).toString(QStringLiteral("HH:mm"));
    if (!typed_)
        set({});
}

void followNoonPrayer(BellCore* bells) {
    const std::optional<Place>& place = programCalendar().place;
    if (!place)
        return;
    // The journal's last word on bell 12 that day: a change typed here (a
    // time entry that names no source) to the time it shows now.
    auto typedEarlier = [](const QDate& day, const QString& shown) {
        // Points into entries, which therefore has to stay alive and unchanged until the return.
        const JournalEntry* last = nullptr;
        const QList<JournalEntry> entries = JournalFile(stateFolder()).day(day);
        for (const JournalEntry& entry : entries)
            if (entry.kind == Journal::kTime && entry.fields.value(0) == QString::number(NoonBell::kBell))
                last = &entry;
        return last && last->fields.value(4).isEmpty() && last->fields.value(3) == shown;
    };
    new NoonBell(bells, *place, programJournal(), QTimeZone::systemTimeZone(), typedEarlier);
}

} // namespace belvor::calendar
