#pragma once

#include "app/journal/Journal.h"

#include <QDate>
#include <QLocale>

namespace belvor {

// A day's record as `belvor --journal` prints it: a heading with the date,
// then one line per entry with its time, written in `locale`. Soundings come
// with a mark (+ rang, ! could not) so that the bells that failed stand out,
// as do a bell missed and one whose time can never ring, and the captions,
// Arabic, are set right in a column of their own. The last line counts them.
QString journalReport(const QDate& date, const QList<JournalEntry>& entries, const QLocale& locale);

} // namespace belvor
