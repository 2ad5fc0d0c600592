#include "app/calendar/NoonBell.h"

#include "app/bells/BellCore.h"
#include "app/calendar/SunTransit.h"
#include "app/journal/Journal.h"
#include "app/journal/JournalRecorder.h"
#include "platform/kernel/Clock.h"
#include "platform/toolkit/UiTimer.h"

namespace belvor::calendar {

NoonBell::NoonBell(BellCore* bells, Place place, Journal* journal, QTimeZone zone)
    : QObject(bells), bells_(bells), place_(place), journal_(journal), zone_(std::move(zone)),
      minute_(new platform::UiTimer(this, QStringLiteral("NoonWatch"))) {
    minute_->setInterval(bells::kCheckIntervalMs);
    minute_->setInStep(true);
    connect(minute_, &platform::UiTimer::tick, this, &NoonBell::look);
    minute_->setEnabled(true);
    look();
}

void NoonBell::look() {
    const QDate today = platform::clock().now().date();
    if (today == day_)
        return;
    day_ = today;
    const QString noon =
        noonPrayer(place_.longitude, place_.noonMinutes, today, zone_).toString(QStringLiteral("HH:mm"));
    const QString before = bells_->time(kBell);
    if (before == noon)
        return;
    bells_->showTime(kBell, noon);
    if (journal_)
        journal_->timeTaken(bells::bell(kBell), before, noon,
                            QStringLiteral("the noon prayer of %1 at %2, %3%4")
                                .arg(today.toString(Qt::ISODate))
                                .arg(place_.latitude)
                                .arg(place_.longitude)
                                .arg(place_.noonMinutes != 0
                                         ? QStringLiteral(", the transit + %1 min").arg(place_.noonMinutes)
                                         : QString()));
}

void followNoonPrayer(BellCore* bells) {
    if (const std::optional<Place>& place = programCalendar().place)
        new NoonBell(bells, *place, programJournal());
}

} // namespace belvor::calendar
