#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace belvor {

// What the school's computers recorded on the shared timetable's server, as
// read back for a report. Every text comes from another computer and may be
// anything: a report cuts and escapes it, and never trusts its shape.

// One sounding as a computer journalled it: the bell's minute, when it
// sounded (local "HH:mm:ss"), the journal's outcome and its cause.
struct SchoolSounding {
    QString computer;
    QDate day;
    QString timetable;
    int bell = 0;
    QString minute;
    QString at;
    QString outcome;
    bool failed = false;
    QString cause;
};

// A run of one computer's alive marks of a day with the same armed bells:
// the first and the last ("HH:mm:ss"). `armed` as armedText() writes it.
struct SchoolSpan {
    QString computer;
    QDate day;
    QString armed;
    QString first;
    QString last;
};

struct SchoolRecord {
    QList<SchoolSounding> soundings;
    QList<SchoolSpan> spans;
};

// The bells a computer has armed, in the alive marks: per timetable its
// bells still to ring and their minutes, "with-five-minutes:1=07:00,2=07:15"
// with the timetables apart by a space.
struct ArmedBell {
    QString timetable;
    int bell = 0;
    QString minute;
};
QString armedText(const QList<ArmedBell>& bells);
QList<ArmedBell> armedBells(const QString& text);

// One computer's bell on one day, as the report judges it.
struct SchoolCell {
    enum Mark {
        None,   // not armed there, nothing recorded
        Due,    // armed, its minute not yet passed
        Rang,   // sounded and played
        Failed, // sounded and could not be heard: the outcome says why
        Missed, // armed, its minute passed, and no sounding recorded
    };
    Mark mark = None;
    // When it sounded, for Rang and Failed.
    QString at;
    // The outcome and its cause, or why it counts as missed.
    QString why;
};

struct SchoolGrid {
    struct Row {
        QString timetable;
        int bell = 0;
        QString minute;
    };
    QDate day;
    QStringList computers;
    QList<Row> rows;
    // cells[row][computer]
    QList<QList<SchoolCell>> cells;
    // When each computer was last seen that day ("HH:mm:ss"), or empty.
    QStringList lastSeen;
};

// How long after a bell's minute ends its sounding may still be on its way
// (a late tick, the sound's length, the upload) before it counts as missed.
inline constexpr int kSchoolGraceSeconds = 60;

// The grid of one day: every computer that marked itself alive or sounded a
// bell, every bell armed or sounded anywhere. `now` is the reporting
// computer's clock: a bell of today is missed only once its minute and the
// grace have passed.
SchoolGrid schoolGrid(const SchoolRecord& record, const QDate& day, const QDateTime& now);

// The longest text of another computer a report shows; longer is cut with "…".
inline constexpr int kSchoolTextMax = 40;
// A text of another computer made fit to show: control characters replaced,
// cut at `max` characters.
QString schoolText(const QString& text, int max = kSchoolTextMax);

// `belvor --journal --school`: for each day, the bells down, the computers
// across, a mark in each cell (+ rang, ! failed, ? missed, . still to ring),
// then when each computer was last seen and a line for every bell that did
// not ring, with why.
QString schoolReportText(const QList<SchoolGrid>& days, const QLocale& locale);
// The same as one self-contained page, right to left, Arabic captions: each
// cell coloured and titled with what happened; its dates in Arabic.
QString schoolReportHtml(const QList<SchoolGrid>& days);

} // namespace belvor
