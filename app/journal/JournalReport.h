#pragma once

#include "app/calendar/Hijri.h"
#include "app/journal/Journal.h"

#include <QDate>
#include <QLocale>

namespace belvor {

// A day's record as `belvor --journal` prints it: a heading with the date,
// then one line per entry with its time, written in `locale`. Soundings come
// with a mark (+ rang, ! could not) so that the bells that failed stand out,
// as do a bell missed and one whose time can never ring, and the captions,
// Arabic, are set right in a column of their own. The last line counts them.
// The heading gives the day's date in `hijri` too.
QString journalReport(const QDate& date, const QList<JournalEntry>& entries, const QLocale& locale,
                      const calendar::Hijri& hijri = calendar::Hijri());

} // namespace belvor
