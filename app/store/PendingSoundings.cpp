#include "app/store/PendingSoundings.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace belvor::store {

using platform::com::Error;
using platform::com::Status;

namespace {
Error cannotUse(const QString& path, const QFileDevice& file) {
    return {platform::com::errc::PathFileAccess, QStringLiteral("%1: %2").arg(path, file.errorString())};
}
} // namespace

bool sameSounding(const SchoolSounding& a, const SchoolSounding& b) {
    return a.computer == b.computer && a.day == b.day && a.timetable == b.timetable && a.bell == b.bell &&
           a.minute == b.minute && a.at == b.at && a.outcome == b.outcome && a.failed == b.failed &&
           a.cause == b.cause;
}

PendingSoundings::PendingSoundings(QString path) : path_(std::move(path)) {}

Status PendingSoundings::load() {
    soundings_.clear();
    QFile file(path_);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        return cannotUse(path_, file);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (!doc.isArray())
        return Error{platform::com::errc::InvalidFileFormat,
                     QStringLiteral("%1: not a list of soundings (%2)").arg(path_, error.errorString())};
    const QJsonArray list = doc.array();
    for (const auto& item : list) {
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
    if (soundings_.isEmpty()) {
        QFile::remove(path_);
        return {};
    }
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
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly))
        return cannotUse(path_, file);
    file.write(QJsonDocument(list).toJson(QJsonDocument::Compact));
    if (!file.commit())
        return cannotUse(path_, file);
    return {};
}

} // namespace belvor::store
