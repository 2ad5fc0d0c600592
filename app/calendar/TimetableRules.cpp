/*
 * Sorts the lines of [timetables] into spans of days, Hijri months, weekdays and a default, and
 * later picks the one rule that governs a date. from fills these stores and reports each line it
 * cannot use, keeping the rest. choose then asks them from the most specific to the most general
 * and stops at the first that has a rule; when none has, the caller's own timetables stand. The
 * key of the winning rule travels with the answer, so that a report can name it.
 */
#include "app/calendar/TimetableRules.h"

#include "app/CommandLine.h"
#include "app/settings/SettingsFile.h"

#include <QRegularExpression>

namespace belvor::calendar {

namespace {
// Monday first, to match QDate::dayOfWeek(): choose uses that number less one as the index.
constexpr const char* kDayNames[7] = {"monday", "tuesday",  "wednesday", "thursday",
                                      "friday", "saturday", "sunday"};
// In calendar order: the index plus one is the Hijri month, so ramadan at index 8 is month 9.
constexpr const char* kMonthKeys[12] = {
    "muharram", "safar",  "rabi-al-awwal", "rabi-al-thani", "jumada-al-ula", "jumada-al-akhira",
    "rajab",    "shaban", "ramadan",       "shawwal",       "dhu-al-qadah",  "dhu-al-hijjah"};
const QString kNone = QStringLiteral("none");

// "with-five-minutes, without-five-minutes" or "none"; the words for the
// user when it is neither.
platform::com::Result<QList<Timetable>> parseTimetables(const QString& value) {
    using platform::com::Error;
    namespace errc = platform::com::errc;
    QList<Timetable> found;
    // A lone "none" succeeds with an empty list. That is a rule for no timetables, and choose
    // keeps it apart from having no rule at all.
    bool none = false;
    const QStringList names = value.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (names.isEmpty())
        return Error{errc::InvalidPropertyValue, QStringLiteral("names no timetable")};
    for (const QString& part : names) {
        const QString name = part.trimmed().toLower();
        if (name == kNone) {
            none = true;
            continue;
        }
        bool known = false;
        for (const TimetableInfo& info : bells::kTimetables)
            if (name == timetableOption(info.timetable)) {
                known = true;
                if (!found.contains(info.timetable))
                    found.append(info.timetable);
            }
        if (!known)
            return Error{errc::InvalidPropertyValue,
                         QStringLiteral("\"%1\" is not a timetable (with-five-minutes, without-five-minutes "
                                        "or none)")
                             .arg(part.trimmed())};
    }
    if (none && !found.isEmpty())
        return Error{errc::InvalidPropertyValue,
                     QStringLiteral("\"%1\" says none and names a timetable too").arg(value)};
    return found;
}

int indexOf(const char* const* names, int count, const QString& key) {
    for (int i = 0; i < count; ++i)
        if (key == QLatin1String(names[i]))
            return i;
    return -1;
}
} // namespace

QString TimetableRules::monthKey(int month) {
    return month >= 1 && month <= 12 ? QLatin1String(kMonthKeys[month - 1]) : QString();
}

TimetableRules TimetableRules::from(SettingsFile& settings) {
    TimetableRules rules;
    for (const SettingsFile::Entry& entry : settings.section(QStringLiteral("timetables"))) {
        const auto problem = [&](const QString& what) {
            settings.addProblem(entry.line, what + QStringLiteral("; the rule is not used"));
        };
        // The value is read before the key, so a line wrong in both gets one problem, for its
        // value.
        platform::com::Result<QList<Timetable>> timetables = parseTimetables(entry.value);
        if (!timetables) {
            problem(QStringLiteral("[timetables] %1: %2").arg(entry.key, timetables.error().description));
            continue;
        }
        Rule rule{entry.key, std::move(timetables).value(), entry.line};
        // A rule given twice with other timetables contradicts itself: the
        // first line stands.
        auto place = [&](std::optional<Rule>& slot) {
            if (slot && slot->timetables != rule.timetables) {
                problem(QStringLiteral("\"%1\" is given other timetables on line %2 already")
                            .arg(entry.key)
                            .arg(slot->line));
                return;
            }
            // Counted only when the slot was empty, so an equal repeat leaves both the count and
            // the first line's rule as they were.
            if (!slot)
                ++rules.count_;
            slot = slot.value_or(rule);
        };
        static const QRegularExpression monthForm(QStringLiteral("^h\\*-(\\d{2})$"));
        const int weekday = indexOf(kDayNames, 7, entry.key);
        const int month = indexOf(kMonthKeys, 12, entry.key);
        // Takes h*-09 as another way to write ramadan: both fill months_ at index 8, so the two
        // can contradict each other. It has to be tried before the days, since such a key starts
        // with h too and DaySpan::parse would refuse it for want of a day.
        const QRegularExpressionMatch monthNumber = monthForm.match(entry.key);
        if (entry.key == QLatin1String("default")) {
            place(rules.default_);
        } else if (weekday >= 0) {
            place(rules.weekdays_.at(size_t(weekday)));
        } else if (month >= 0) {
            place(rules.months_.at(size_t(month)));
        } else if (monthNumber.hasMatch()) {
            const int number = monthNumber.captured(1).toInt();
            if (number < 1 || number > 12)
                problem(QStringLiteral("\"%1\" is not a Hijri month (h*-01 to h*-12)").arg(entry.key));
            else
                place(rules.months_.at(size_t(number - 1)));
        } else if (entry.key.front().isDigit() || entry.key.startsWith(QLatin1Char('h'))) {
            platform::com::Result<DaySpan> span = DaySpan::parse(entry.key);
            if (!span) {
                problem(span.error().description);
                continue;
            }
            const auto same = std::find_if(rules.spans_.begin(), rules.spans_.end(), [&](const auto& known) {
                return known.first.written == entry.key;
            });
            if (same != rules.spans_.end()) {
                // A filled copy: place can only report a contradiction through it, so the stored
                // rule and the count stay as they are.
                std::optional<Rule> slot = same->second;
                place(slot);
                continue;
            }
            ++rules.count_;
            rules.spans_.append({std::move(span).value(), rule});
        } else {
            problem(QStringLiteral("[timetables] has no rule \"%1\" (default, a weekday, a Hijri month such "
                                   "as ramadan, or days such as 2027-01-10..2027-01-21)")
                        .arg(entry.key));
        }
    }
    return rules;
}

DayChoice TimetableRules::choose(const QDate& date, const Hijri& hijri, const QList<Timetable>& arm) const {
    const Rule* best = nullptr;
    qint64 bestLength = 0;
    // With 2027-01-10..2027-01-21 and 2027-01-15 both given, 15 January takes the second, 1 day
    // against 12, and 12 January the first. Between spans of equal length the earlier line stays,
    // as only a shorter one replaces best.
    for (const auto& [span, rule] : spans_)
        if (span.contains(date, hijri))
            if (const qint64 length = span.length(hijri); !best || length < bestLength) {
                best = &rule;
                bestLength = length;
            }
    // A date outside the Hijri table has no month here and goes on to its weekday.
    if (!best)
        if (const platform::com::Result<HijriDate> day = hijri.of(date);
            day && months_.at(size_t(day->month - 1)))
            best = &*months_.at(size_t(day->month - 1));
    // The date has to be valid: dayOfWeek() is 0 for one that is not, which leaves no index.
    if (!best && weekdays_.at(size_t(date.dayOfWeek() - 1)))
        best = &*weekdays_.at(size_t(date.dayOfWeek() - 1));
    if (!best && default_)
        best = &*default_;
    if (!best)
        return {arm, QStringLiteral("arm")};
    // The list may be empty, from a rule of none; it does not fall back to arm.
    return {best->timetables, best->key};
}

} // namespace belvor::calendar
