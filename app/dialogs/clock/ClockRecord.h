#pragma once

#include "platform/kernel/SystemTime.h"

#include <QDate>
#include <QString>

namespace belvor {

// The two marks of the clock dialog's marker field: morning and evening.
inline const QString kMorning = QStringLiteral("ص");
inline const QString kEvening = QStringLiteral("م");

// What the clock dialog shows, as its time fields and marker hold it.
struct ShownTime {
    QDate date;
    QString hour;   // 1 to 12
    QString marker; // only kEvening, exactly, means after noon
    QString minute; // 0 to 59
    QString second; // 0 to 59
};

// The record that sets the clock to the shown time: the hour, minute and
// second rounded down to whole numbers, hour 12 counting as 0 and 12 more
// after noon, the day of the week and the milliseconds 0.
platform::SYSTEMTIME clockRecord(const ShownTime& shown);

} // namespace belvor
