/*
 * Turns one day's journal entries into text in two passes. The first finds the widest caption and
 * counts the outcomes; the second writes a line per entry, padding captions to that width, so it
 * cannot start before the first has ended. The counts then go into the closing line. Nothing is
 * kept between calls, and entries are printed in the order they are given.
 */
#include "app/journal/JournalReport.h"

#include <QSet>

#include <algorithm>

namespace belvor {

namespace {
// Each caption is kept right to left inside the left-to-right line.
const QChar kRightToLeftIsolate(0x2067);
// Ends the isolate, so that the text after the caption runs left to right again.
const QChar kPopIsolate(0x2069);

// An entry with fewer fields than its kind's line uses gives empty text, so a short entry still
// gets a line. A missing or unreadable bell number is then printed as 0 through toInt().
QString field(const JournalEntry& entry, int i) {
    return i < entry.fields.size() ? entry.fields.at(i) : QString();
}
} // namespace

QString journalReport(const QDate& date, const QList<JournalEntry>& entries, const QLocale& locale,
                      const calendar::Hijri& hijri) {
    QString out =
        QStringLiteral("%1  %2\n")
            .arg(locale.toString(date, QLocale::LongFormat), calendar::hijriBeside(date, hijri, locale));
    if (entries.isEmpty())
        return out + QStringLiteral("  (nothing recorded)\n");

    qsizetype captionWidth = 0;
    int rang = 0;
    int failed = 0;
    int missed = 0;
    // Holds the bell field's text, so a bell reported twice as unringable counts once in the last
    // line.
    QSet<QString> unringable;
    // These are the kinds whose line calls caption(). A new kind that calls it must be added here
    // too, or its caption may be wider than captionWidth and the padding below would go negative.
    const auto isBell = [](const JournalEntry& entry) {
        return entry.kind == Journal::kSounded || entry.kind == Journal::kTime ||
               entry.kind == Journal::kLate || entry.kind == Journal::kMissed ||
               entry.kind == Journal::kUnringable;
    };
    for (const JournalEntry& entry : entries) {
        if (isBell(entry))
            captionWidth = std::max(captionWidth, field(entry, 1).size());
        if (entry.kind == Journal::kSounded)
            ++(entry.trouble ? failed : rang);
        missed += entry.kind == Journal::kMissed ? 1 : 0;
        if (entry.kind == Journal::kUnringable)
            unringable.insert(field(entry, 0));
    }
    const auto caption = [&](const JournalEntry& entry) -> QString {
        // The padding stays outside the isolate, to the left of the caption: with a width of 10, a
        // caption of 7 characters gets 3 spaces before it.
        return QString(captionWidth - field(entry, 1).size(), QLatin1Char(' ')) + kRightToLeftIsolate +
               field(entry, 1) + kPopIsolate;
    };

    for (const JournalEntry& entry : entries) {
        const QString time = locale.toString(entry.at.time(), QStringLiteral("HH:mm:ss"));
        QString text;
        if (entry.kind == Journal::kSounded) {
            // The texts go in together through one arg() call, so a "%1" inside a caption or a
            // field is printed as it is and not filled in.
            text = QStringLiteral("%1 bell %2  %3  %4  %5")
                       .arg(entry.trouble ? QLatin1Char('!') : QLatin1Char('+'))
                       .arg(locale.toString(field(entry, 0).toInt()), 2)
                       .arg(caption(entry), field(entry, 2), field(entry, 3));
            if (!field(entry, 4).isEmpty())
                text += QStringLiteral(" (%1)").arg(field(entry, 4));
        } else if (entry.kind == Journal::kTime) {
            text = QStringLiteral("  bell %1  %2  time \"%3\" -> \"%4\"")
                       .arg(locale.toString(field(entry, 0).toInt()), 2)
                       .arg(caption(entry), field(entry, 2), field(entry, 3));
            if (!field(entry, 4).isEmpty())
                text += QStringLiteral(" (from %1)").arg(field(entry, 4));
        } else if (entry.kind == Journal::kLate) {
            text = QStringLiteral("  bell %1  %2  %3 rang %4 s after its minute")
                       .arg(locale.toString(field(entry, 0).toInt()), 2)
                       .arg(caption(entry), field(entry, 2), field(entry, 3));
        } else if (entry.kind == Journal::kMissed || entry.kind == Journal::kUnringable) {
            // A bell that did not ring, or never will: marked as a failed one.
            text = QStringLiteral("! bell %1  %2  \"%3\" %4")
                       .arg(locale.toString(field(entry, 0).toInt()), 2)
                       .arg(caption(entry), field(entry, 2), field(entry, 3));
        } else {
            text = QStringLiteral("  ") + entry.sentence();
        }
        out += QStringLiteral("  %1  %2\n").arg(time, text);
    }
    out +=
        QStringLiteral("  %1 rang, %2 could not sound").arg(locale.toString(rang), locale.toString(failed));
    if (missed > 0)
        out += QStringLiteral(", %1 missed").arg(locale.toString(missed));
    if (!unringable.isEmpty())
        out += QStringLiteral(", %1 can never ring").arg(locale.toString(qsizetype(unringable.size())));
    return out + QLatin1Char('\n');
}

} // namespace belvor
