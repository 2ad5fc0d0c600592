#include "app/store/PendingSoundings.h"

#include "app/store/ListFile.h"

#include <QJsonArray>
#include <QJsonObject>

namespace belvor::store {

using platform::com::Status;

bool sameSounding(const SchoolSounding& a, const SchoolSounding& b) {
    return a.computer == b.computer && a.day == b.day && a.timetable == b.timetable && a.bell == b.bell &&
           a.minute == b.minute && a.at == b.at && a.outcome == b.outcome && a.failed == b.failed &&
           a.cause == b.cause;
}

PendingSoundings::PendingSoundings(QString path) : path_(std::move(path)) {}

Status PendingSoundings::load() {
    soundings_.clear();
    const platform::com::Result<QJsonArray> list = readList(path_, QStringLiteral("soundings"));
    if (!list)
        return list.error();
    for (const auto& item : *list) {
        const QJsonObject o = item.toObject();
        const auto text = [&o](const char* key) { return o.value(QLatin1String(key)).toString(); };
        SchoolSounding s{text("computer"),  QDate::fromString(text("day"), Qt::ISODate),
                         text("timetable"), o.value(QStringLiteral("bell")).toInt(),
                         text("minute"),    text("at"),
                         text("outcome"),   o.value(QStringLiteral("failed")).toBool(),
                         text("cause")};
        if (s.day.isValid() && s.bell > 0)
            soundings_.append(s);
    }
    return {};
}

Status PendingSoundings::add(const SchoolSounding& sounding) {
    soundings_.append(sounding);
    while (soundings_.size() > kMax)
        soundings_.removeFirst();
    return save();
}

Status PendingSoundings::settle(const SchoolSounding& sounding) {
    const qsizetype removed =
        soundings_.removeIf([&](const SchoolSounding& s) { return sameSounding(s, sounding); });
    return removed ? save() : Status();
}

Status PendingSoundings::save() {
    QJsonArray list;
    for (const SchoolSounding& s : std::as_const(soundings_))
        list.append(QJsonObject{{QStringLiteral("computer"), s.computer},
                                {QStringLiteral("day"), s.day.toString(Qt::ISODate)},
                                {QStringLiteral("timetable"), s.timetable},
                                {QStringLiteral("bell"), s.bell},
                                {QStringLiteral("minute"), s.minute},
                                {QStringLiteral("at"), s.at},
                                {QStringLiteral("outcome"), s.outcome},
                                {QStringLiteral("failed"), s.failed},
                                {QStringLiteral("cause"), s.cause}});
    return writeList(path_, list);
}

} // namespace belvor::store
