#include "app/journal/JournalReport.h"

#include <algorithm>

namespace belvor {

namespace {
// Each caption is kept right to left inside the left-to-right line.
const QChar kRightToLeftIsolate(0x2067);
const QChar kPopIsolate(0x2069);

QString field(const JournalEntry& entry, int i) {
    return i < entry.fields.size() ? entry.fields.at(i) : QString();
}
} // namespace

QString journalReport(const QDate& date, const QList<JournalEntry>& entries, const QLocale& locale) {
    QString out = QStringLiteral("%1\n").arg(locale.toString(date, QLocale::LongFormat));
    if (entries.isEmpty())
        return out + QStringLiteral("  (nothing recorded)\n");

    qsizetype captionWidth = 0;
    int rang = 0;
    int failed = 0;
    for (const JournalEntry& entry : entries) {
        if (entry.kind == Journal::kSounded || entry.kind == Journal::kTime)
            captionWidth = std::max(captionWidth, field(entry, 1).size());
        if (entry.kind == Journal::kSounded)
            ++(entry.trouble ? failed : rang);
    }
    const auto caption = [&](const JournalEntry& entry) -> QString {
        return QString(captionWidth - field(entry, 1).size(), QLatin1Char(' ')) + kRightToLeftIsolate +
               field(entry, 1) + kPopIsolate;
    };

    for (const JournalEntry& entry : entries) {
        const QString time = locale.toString(entry.at.time(), QStringLiteral("HH:mm:ss"));
        QString text;
        if (entry.kind == Journal::kSounded) {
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
        } else {
            text = QStringLiteral("  ") + entry.sentence();
        }
        out += QStringLiteral("  %1  %2\n").arg(time, text);
    }
    out +=
        QStringLiteral("  %1 rang, %2 could not sound\n").arg(locale.toString(rang), locale.toString(failed));
    return out;
}

} // namespace belvor
