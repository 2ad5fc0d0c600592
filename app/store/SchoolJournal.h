#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>

class QTextStream;

namespace belvor::store {

// `belvor --journal --school`: the school's days from `from` on, read from
// the shared timetable's server that the settings file names, as text or as
// one HTML page on `out`. `now` judges which of today's bells are missed.
// Gives the exit code: 0 printed, 1 no server or it could not be read (said
// on `err`).
int printSchoolJournal(const QDate& from, int days, bool html, const QDateTime& now, const QLocale& locale,
                       QTextStream& out, QTextStream& err);

} // namespace belvor::store
