/*
 * Joins what the school's computers sent into one grid per day and writes that grid as text or as
 * a web page. armedText() and armedBells() are the two directions of one format, and schoolGrid()
 * reads the spans through the latter. The grid decides each cell's mark once, and both reports
 * only read it, so they agree. It holds the other computers' texts as they came; cutting and
 * replacing characters is left to the reports, through schoolText().
 */
#include "app/journal/SchoolReport.h"

#include "app/CommandLine.h"
#include "app/bells/BellTable.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QTime>

#include <algorithm>

namespace belvor {

namespace {
// Compared with a failed sounding's outcome: an exact match is marked Missed instead of Failed.
const QString kMissedOutcome = QStringLiteral("missed");
// Each caption is kept right to left inside the left-to-right line.
const QChar kRightToLeftIsolate(0x2067);
const QChar kPopIsolate(0x2069);

// The caption of a bell this program knows, else nothing.
QString captionOf(const QString& timetable, int bell) {
    // The number comes from another computer, so it is checked before the table is asked. A known
    // number under another timetable's name gets no caption either.
    if (bell < 1 || bell > bells::kCount)
        return {};
    const Bell& b = bells::bell(bell);
    return timetableOption(b.timetable) == timetable ? bells::text(b.caption).trimmed() : QString();
}

// Known timetables first, in their order; others after, by name.
int timetableRank(const QString& timetable) {
    // Names not in the table share rank 2, and the sort in schoolGrid() then orders them by name.
    for (int i = 0; i < 2; ++i)
        if (timetable == timetableOption(bells::kTimetables[i].timetable))
            return i;
    return 2;
}

// Accepts a text only if it formats back to itself, so "07:05" passes and anything looser gives an
// invalid time. schoolGrid() leaves a bell with such a minute unmarked when it has no sounding.
QTime minuteTime(const QString& minute) {
    const QTime time = QTime::fromString(minute, QStringLiteral("hh:mm"));
    return time.isValid() && time.toString(QStringLiteral("hh:mm")) == minute ? time : QTime();
}

QString markChar(SchoolCell::Mark mark) {
    switch (mark) {
    case SchoolCell::None:
        return QStringLiteral(" ");
    case SchoolCell::Due:
        return QStringLiteral(".");
    case SchoolCell::Rang:
        return QStringLiteral("+");
    case SchoolCell::Failed:
        return QStringLiteral("!");
    case SchoolCell::Missed:
        return QStringLiteral("?");
    }
    return {};
}

using Key = QPair<QString, int>; // timetable, bell
} // namespace

// Timetables keep the order in which they first appear, which the map alone would lose. Bells A 1
// 07:00, B 2 08:00, A 3 09:00 give "A:1=07:00,3=09:00 B:2=08:00". Nothing is escaped, so a name
// with a space, or a minute with a space or comma, would not read back as it was.
QString armedText(const QList<ArmedBell>& bells) {
    QMap<QString, QStringList> byTimetable;
    QStringList order;
    for (const ArmedBell& b : bells) {
        if (!byTimetable.contains(b.timetable))
            order.append(b.timetable);
        byTimetable[b.timetable].append(QStringLiteral("%1=%2").arg(b.bell).arg(b.minute));
    }
    QStringList parts;
    for (const QString& t : std::as_const(order))
        parts.append(t + QLatin1Char(':') + byTimetable.value(t).join(QLatin1Char(',')));
    return parts.join(QLatin1Char(' '));
}

// Reads leniently: a part or item that does not fit is dropped and the rest is kept. The minute is
// passed on unchecked; minuteTime() judges it later.
QList<ArmedBell> armedBells(const QString& text) {
    QList<ArmedBell> bells;
    for (const QString& part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // Searches backwards from the first "=", so the colon inside a minute is never taken and a
        // name may hold colons itself: "x:y:1=07:00" gives the timetable "x:y".
        const qsizetype colon = part.lastIndexOf(QLatin1Char(':'), part.indexOf(QLatin1Char('=')));
        if (colon <= 0)
            continue;
        const QString timetable = part.left(colon);
        for (const QString& item : part.mid(colon + 1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const qsizetype eq = item.indexOf(QLatin1Char('='));
            bool ok = false;
            // With no "=" eq is -1 and left() returns the whole item, so a lone "5" still parses
            // as a number; the eq > 0 test below is what drops it.
            const int bell = item.left(eq).toInt(&ok);
            if (ok && eq > 0)
                bells.append({timetable, bell, item.mid(eq + 1)});
        }
    }
    return bells;
}

// The ellipsis counts towards `max`: "07:00:00" cut at 5 becomes "07:0…". Replacement is one for
// one and keeps the length, which the text report's columns rely on.
QString schoolText(const QString& text, int max) {
    QString shown = text;
    if (shown.size() > max) {
        shown.truncate(max - 1);
        shown.append(QChar(0x2026));
    }
    for (QChar& c : shown) {
        const QChar::Category k = c.category();
        // Format characters include the bidirectional controls, which could reorder the rest of a
        // line. Surrogates are replaced one by one, so a character outside the basic plane shows
        // as two replacement marks, and a pair split by the cut leaves no stray half.
        if (k == QChar::Other_Control || k == QChar::Other_Format || k == QChar::Separator_Line ||
            k == QChar::Separator_Paragraph || c.isSurrogate())
            c = QChar(QChar::ReplacementCharacter);
    }
    return shown;
}

SchoolGrid schoolGrid(const SchoolRecord& record, const QDate& day, const QDateTime& now) {
    SchoolGrid grid;
    grid.day = day;
    QSet<QString> computers;
    QMap<QString, QString> lastSeen;
    // Times are compared as text, which orders them rightly as long as they have the fixed
    // "HH:mm:ss" form. A computer is listed even when its time is empty.
    const auto seen = [&](const QString& computer, const QString& at) {
        computers.insert(computer);
        QString& last = lastSeen[computer];
        if (at > last)
            last = at;
    };
    // Per computer and bell: the soundings, and the earliest arming with its minute.
    QHash<QString, QHash<Key, QList<const SchoolSounding*>>> sounded;
    struct Arming {
        QString first;
        QString last;
        QString minute;
    };
    QHash<QString, QHash<Key, Arming>> armed;
    // A row takes its minute from the latest arming if there is one, else from the bell's first
    // sounding in the record.
    QMap<Key, QString> rows;                      // the row's minute
    QMap<Key, QPair<QString, QString>> rowLatest; // the latest mark of a bell, and its minute there
    for (const SchoolSpan& span : record.spans) {
        if (span.day != day)
            continue;
        seen(span.computer, span.last);
        for (const ArmedBell& b : armedBells(span.armed)) {
            const Key key{b.timetable, b.bell};
            // Armed since its earliest mark, at the minute of its latest: a
            // time changed through the server moves the bell, not its arming.
            Arming& a = armed[span.computer][key];
            if (a.first.isEmpty() || span.first < a.first)
                a.first = span.first;
            // On equal marks the span later in the record wins, here and for the row below.
            if (a.last.isEmpty() || span.last >= a.last) {
                a.last = span.last;
                a.minute = b.minute;
            }
            // The row's minute is taken across all computers, while each cell is judged by its own
            // computer's minute. If one was last seen at 08:00:00 with 07:15 and another at
            // 09:00:00 with 07:20, the row shows 07:20 but the first is still judged by 07:15.
            QPair<QString, QString>& latest = rowLatest[key];
            if (latest.first.isEmpty() || span.last >= latest.first)
                latest = {span.last, b.minute};
        }
    }
    for (auto it = rowLatest.cbegin(); it != rowLatest.cend(); ++it)
        rows.insert(it.key(), it.value().second);
    for (const SchoolSounding& s : record.soundings) {
        if (s.day != day)
            continue;
        seen(s.computer, s.at);
        const Key key{s.timetable, s.bell};
        // The list points into record.soundings, so the record must stay unchanged until the grid
        // is built.
        QList<const SchoolSounding*>& list = sounded[s.computer][key];
        // The same sounding sent up twice (its answer lost with the connection).
        const bool again = std::any_of(list.begin(), list.end(), [&](const SchoolSounding* o) {
            // Two soundings at the same second with different outcomes are both kept, so a failure
            // is not lost as a repeat.
            return o->at == s.at && o->outcome == s.outcome && o->minute == s.minute;
        });
        if (!again)
            list.append(&s);
        if (!rows.contains(key))
            rows.insert(key, s.minute);
    }

    // The map's own order is by plain name; the sort puts known timetables first and keeps each
    // timetable's rows together, which the reports need to write its heading once.
    QList<Key> keys = rows.keys();
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        const int ra = timetableRank(a.first);
        const int rb = timetableRank(b.first);
        if (ra != rb)
            return ra < rb;
        return a.first != b.first ? a.first < b.first : a.second < b.second;
    });
    // A set has no fixed order, so the names are sorted before anything is built from them:
    // lastSeen and each line of cells use the same index as computers.
    grid.computers = computers.values();
    std::sort(grid.computers.begin(), grid.computers.end());
    for (const QString& c : std::as_const(grid.computers))
        grid.lastSeen.append(lastSeen.value(c));

    for (const Key& key : std::as_const(keys)) {
        grid.rows.append({key.first, key.second, rows.value(key)});
        QList<SchoolCell> line;
        for (const QString& computer : std::as_const(grid.computers)) {
            SchoolCell cell;
            const QList<const SchoolSounding*> soundings = sounded.value(computer).value(key);
            // Any sounding settles the cell; the arming is looked at only when there is none.
            if (!soundings.isEmpty()) {
                // A failure of the day outweighs a sounding that played.
                const SchoolSounding* shown = soundings.first();
                // The first failure in the record's order is kept, since once `shown` has failed
                // nothing replaces it. Without a failure the first sounding is shown.
                for (const SchoolSounding* s : soundings)
                    if (s->failed && !shown->failed)
                        shown = s;
                cell.at = shown->at;
                cell.why = shown->cause.isEmpty()
                               ? shown->outcome
                               : QStringLiteral("%1 (%2)").arg(shown->outcome, shown->cause);
                // `failed` decides first: the outcome's text cannot turn a sounding that played
                // into a missed one.
                cell.mark = !shown->failed                     ? SchoolCell::Rang
                            : shown->outcome == kMissedOutcome ? SchoolCell::Missed
                                                               : SchoolCell::Failed;
            } else if (armed.value(computer).contains(key)) {
                const Arming a = armed.value(computer).value(key);
                const QTime minute = minuteTime(a.minute);
                // Only a bell seen armed before its minute began can be due or missed. For 07:15,
                // a first mark at 07:14:59 counts; one at 07:15:00 does not, and the cell stays
                // None.
                if (minute.isValid() && a.first < minute.toString(QStringLiteral("hh:mm:ss"))) {
                    // The 60 is the bell's own minute, with the grace added: a bell at 07:15 is
                    // Due until 07:17:00 and Missed from then on.
                    const QDateTime passed = QDateTime(day, minute).addSecs(60 + kSchoolGraceSeconds);
                    if (now >= passed) {
                        cell.mark = SchoolCell::Missed;
                        cell.why = QStringLiteral("armed at %1, its minute passed with no sounding recorded; "
                                                  "last seen %2")
                                       .arg(a.first, lastSeen.value(computer));
                    } else {
                        cell.mark = SchoolCell::Due;
                    }
                }
            }
            // Appended even when the mark is None, so every line has one cell per computer and the
            // reports can index it without a check.
            line.append(cell);
        }
        grid.cells.append(line);
    }
    return grid;
}

namespace {
QString rowTitle(const SchoolGrid::Row& row) {
    return QStringLiteral("bell %1").arg(row.bell);
}

// At least 8 to fit a "HH:mm:ss" time in the last line, at most 16 to match the length at which
// the names are cut.
int computerWidth(const QString& name) {
    return int(std::clamp<qsizetype>(name.size(), 8, 16));
}
} // namespace

QString schoolReportText(const QList<SchoolGrid>& days, const QLocale& locale) {
    QString out;
    for (const SchoolGrid& grid : days) {
        out += QStringLiteral("%1 — the school\n").arg(locale.toString(grid.day, QLocale::LongFormat));
        if (grid.computers.isEmpty()) {
            out += QStringLiteral("  (nothing recorded)\n");
            continue;
        }
        qsizetype captionWidth = 0;
        for (const SchoolGrid::Row& row : grid.rows)
            captionWidth = std::max(captionWidth, captionOf(row.timetable, row.bell).size());
        // The widths of the row's head in order: indent, bell title, gap, caption, gap, minute.
        // Change it together with `head` below. The head is two characters longer because of the
        // isolates, but these take no room on screen, so the marks still stand under the names.
        const int lead = 2 + 8 + 2 + int(captionWidth) + 2 + 5;
        // Lays out the names, the marks and the last-seen times alike, so their columns line up.
        // `values` must hold no more items than there are computers.
        const auto cellsLine = [&](const QString& head, const QStringList& values) -> QString {
            QString line = head.leftJustified(lead);
            for (qsizetype i = 0; i < values.size(); ++i)
                line +=
                    QStringLiteral("  ") + values.at(i).leftJustified(computerWidth(grid.computers.at(i)));
            return line + QLatin1Char('\n');
        };
        QStringList names;
        for (const QString& c : grid.computers)
            names.append(schoolText(c, 16));
        out += cellsLine(QString(), names);
        int rang = 0;
        int failed = 0;
        int missed = 0;
        // Filled while the rows are walked and written only after the table, so the explanations
        // do not break up the grid.
        QString troubles;
        QString timetable;
        for (qsizetype r = 0; r < grid.rows.size(); ++r) {
            const SchoolGrid::Row& row = grid.rows.at(r);
            // The first row is tested apart because a timetable with an empty name would equal the
            // initial value and get no heading.
            if (r == 0 || row.timetable != timetable) {
                timetable = row.timetable;
                out += QStringLiteral("  %1\n").arg(schoolText(timetable));
            }
            const QString caption = captionOf(row.timetable, row.bell);
            const QString head =
                QStringLiteral("  ") + rowTitle(row).leftJustified(8) + QStringLiteral("  ") +
                QString(captionWidth - caption.size(), QLatin1Char(' ')) + kRightToLeftIsolate + caption +
                kPopIsolate + QStringLiteral("  ") + schoolText(row.minute, 5).leftJustified(5);
            QStringList marks;
            for (qsizetype c = 0; c < grid.computers.size(); ++c) {
                const SchoolCell& cell = grid.cells.at(r).at(c);
                marks.append(markChar(cell.mark));
                rang += cell.mark == SchoolCell::Rang ? 1 : 0;
                failed += cell.mark == SchoolCell::Failed ? 1 : 0;
                missed += cell.mark == SchoolCell::Missed ? 1 : 0;
                if (cell.mark == SchoolCell::Failed || cell.mark == SchoolCell::Missed)
                    troubles += QStringLiteral("  %1 %2  %3 %4  %5: %6\n")
                                    .arg(markChar(cell.mark), schoolText(grid.computers.at(c)),
                                         schoolText(row.timetable), rowTitle(row), schoolText(row.minute, 5),
                                         schoolText(cell.why, 200));
            }
            out += cellsLine(head, marks);
        }
        QStringList seen;
        for (const QString& at : grid.lastSeen)
            seen.append(schoolText(at, 8));
        out += cellsLine(QStringLiteral("  last seen"), seen);
        out += troubles;
        // Cells marked None or Due are in none of the three counts.
        out += QStringLiteral("  %1 rang, %2 could not sound, %3 missed\n")
                   .arg(locale.toString(rang), locale.toString(failed), locale.toString(missed));
    }
    return out;
}

namespace {
// Cuts before escaping: the other way round, the cut could fall inside an entity such as "&amp;",
// and the limit would count markup.
QString html(const QString& text, int max = kSchoolTextMax) {
    return schoolText(text, max).toHtmlEscaped();
}

// Returns plain text in both cases, so the caller has to escape it.
QString timetableCaption(const QString& timetable) {
    for (const TimetableInfo& info : bells::kTimetables)
        if (timetable == timetableOption(info.timetable))
            return bells::text(info.caption);
    return schoolText(timetable);
}

// `cls` points to a string literal and needs no owner. It must match a class in kStyle, or the
// cell loses its colour.
struct Look {
    const char* cls;
    QString word;
};

Look lookOf(SchoolCell::Mark mark) {
    switch (mark) {
    case SchoolCell::None:
        return {"none", QStringLiteral("غير مُعدّ")};
    case SchoolCell::Due:
        return {"due", QStringLiteral("لم يحن موعده")};
    case SchoolCell::Rang:
        return {"rang", QStringLiteral("رنّ")};
    case SchoolCell::Failed:
        return {"failed", QStringLiteral("لم يُسمع")};
    case SchoolCell::Missed:
        return {"missed", QStringLiteral("فات")};
    }
    return {"none", {}};
}

// The four mark colours are repeated in the legend of schoolReportHtml(), so change them in both
// places. "start" and "margin-inline-end" follow the page's direction, here right to left.
const char* const kStyle =
    "body{font-family:'Noto Naskh Arabic','DejaVu Sans',sans-serif;margin:1.5em;color:#222;background:#fff}"
    "h1{font-size:1.5em}h2{font-size:1.2em;margin-top:1.5em}"
    "table{border-collapse:collapse;margin:.5em 0}"
    "th,td{border:1px solid #999;padding:.25em .6em;text-align:center;white-space:nowrap}"
    "th.bell{text-align:start}th.timetable{background:#eef;text-align:start}"
    "td.rang{background:#b9e4b0}td.failed{background:#f2a09a}td.missed{background:#f7d67a}"
    "td.due{background:#e4e4e4}td.none{background:#fff}"
    ".legend span{display:inline-block;padding:0 .6em;margin-inline-end:.6em;border:1px solid #999}"
    "ul.troubles{margin:.3em 0}";
} // namespace

QString schoolReportHtml(const QList<SchoolGrid>& days) {
    const QLocale arabic(QLocale::Arabic);
    // The policy keeps the page from loading anything or running scripts. 'unsafe-inline' for
    // styles is needed by the style element and by the legend's style attributes.
    QString out = QStringLiteral("<!DOCTYPE html>\n<html lang=\"ar\" dir=\"rtl\">\n<head>\n<meta "
                                 "charset=\"utf-8\">\n<meta http-equiv=\"Content-Security-Policy\" "
                                 "content=\"default-src 'none'; style-src 'unsafe-inline'\">\n<title>أجراس "
                                 "المدرسة</title>\n<style>%1</style>\n"
                                 "</head>\n<body>\n<h1>أجراس المدرسة</h1>\n<p class=\"legend\">")
                      .arg(QLatin1String(kStyle));
    for (SchoolCell::Mark mark :
         {SchoolCell::Rang, SchoolCell::Failed, SchoolCell::Missed, SchoolCell::Due}) {
        const Look look = lookOf(mark);
        out += QStringLiteral("<span class=\"%1\" style=\"background:%2\">%3 %4</span>")
                   .arg(QLatin1String(look.cls),
                        QLatin1String(mark == SchoolCell::Rang     ? "#b9e4b0"
                                      : mark == SchoolCell::Failed ? "#f2a09a"
                                      : mark == SchoolCell::Missed ? "#f7d67a"
                                                                   : "#e4e4e4"),
                        markChar(mark), look.word);
    }
    out += QStringLiteral("</p>\n");
    for (const SchoolGrid& grid : days) {
        out += QStringLiteral("<section>\n<h2>%1</h2>\n")
                   .arg(arabic.toString(grid.day, QLocale::LongFormat).toHtmlEscaped());
        if (grid.computers.isEmpty()) {
            // The section is closed here because the `continue` skips the closing tag at the end
            // of the loop.
            out += QStringLiteral("<p>لم يُسجَّل شيء.</p>\n</section>\n");
            continue;
        }
        out += QStringLiteral("<table>\n<thead><tr><th>الجرس</th><th>الموعد</th>");
        // The column shows at most 24 characters of the name, and the tooltip up to 200.
        for (const QString& c : grid.computers)
            out += QStringLiteral("<th title=\"%1\">%2</th>").arg(html(c, 200), html(c, 24));
        out += QStringLiteral("</tr></thead>\n<tbody>\n");
        QString timetable;
        QString troubles;
        for (qsizetype r = 0; r < grid.rows.size(); ++r) {
            const SchoolGrid::Row& row = grid.rows.at(r);
            if (r == 0 || row.timetable != timetable) {
                timetable = row.timetable;
                out += QStringLiteral("<tr><th class=\"timetable\" colspan=\"%1\">%2</th></tr>\n")
                           .arg(grid.computers.size() + 2)
                           .arg(timetableCaption(timetable).toHtmlEscaped());
            }
            const QString caption = captionOf(row.timetable, row.bell);
            out += QStringLiteral("<tr><th class=\"bell\">%1%2</th><td>%3</td>")
                       .arg(row.bell)
                       .arg(caption.isEmpty() ? QString() : QStringLiteral(" — ") + caption.toHtmlEscaped(),
                            html(row.minute, 5));
            for (qsizetype c = 0; c < grid.computers.size(); ++c) {
                const SchoolCell& cell = grid.cells.at(r).at(c);
                const Look look = lookOf(cell.mark);
                // Put together as plain text and escaped once when it goes into the attribute;
                // using html() for its pieces would escape them twice.
                QString title = QStringLiteral("%1، الجرس %2 (%3): %4")
                                    .arg(schoolText(grid.computers.at(c)))
                                    .arg(row.bell)
                                    .arg(schoolText(row.minute, 5), look.word);
                if (!cell.at.isEmpty())
                    title += QStringLiteral(" %1").arg(schoolText(cell.at, 8));
                if (!cell.why.isEmpty())
                    title += QStringLiteral(" — %1").arg(schoolText(cell.why, 200));
                // Trimming turns the space that stands for None into an empty cell.
                out +=
                    QStringLiteral("<td class=\"%1\" title=\"%2\">%3</td>")
                        .arg(QLatin1String(look.cls), title.toHtmlEscaped(), markChar(cell.mark).trimmed());
                if (cell.mark == SchoolCell::Failed || cell.mark == SchoolCell::Missed)
                    troubles += QStringLiteral("<li>%1 <bdi>%2</bdi> — الجرس %3 (%4): <bdi>%5</bdi></li>\n")
                                    .arg(markChar(cell.mark), html(grid.computers.at(c)))
                                    .arg(row.bell)
                                    .arg(html(row.minute, 5), html(cell.why, 200));
            }
            out += QStringLiteral("</tr>\n");
        }
        // The empty cell fills the minute column, so that each time stands under its computer.
        out += QStringLiteral("<tr><th class=\"bell\">آخر ظهور</th><td></td>");
        for (const QString& at : grid.lastSeen)
            out += QStringLiteral("<td>%1</td>").arg(html(at, 8));
        out += QStringLiteral("</tr>\n</tbody>\n</table>\n");
        if (!troubles.isEmpty())
            out += QStringLiteral("<ul class=\"troubles\">\n%1</ul>\n").arg(troubles);
        out += QStringLiteral("</section>\n");
    }
    return out + QStringLiteral("</body>\n</html>\n");
}

} // namespace belvor
