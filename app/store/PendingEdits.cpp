#include "app/store/PendingEdits.h"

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

PendingEdits::PendingEdits(QString path) : path_(std::move(path)) {}

Status PendingEdits::load() {
    edits_.clear();
    QFile file(path_);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        return cannotUse(path_, file);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (!doc.isArray())
        return Error{platform::com::errc::InvalidFileFormat,
                     QStringLiteral("%1: not a list of edits (%2)").arg(path_, error.errorString())};
    const QJsonArray list = doc.array();
    for (const auto& item : list) {
        const QJsonObject o = item.toObject();
        Edit edit{o.value(QStringLiteral("bell")).toInt(),
                  o.value(QStringLiteral("value")).toString(),
                  QDateTime::fromMSecsSinceEpoch(qint64(o.value(QStringLiteral("at")).toDouble()), Qt::UTC),
                  o.value(QStringLiteral("by")).toString(),
                  {}};
        if (o.contains(QStringLiteral("base")))
            edit.base =
                QDateTime::fromMSecsSinceEpoch(qint64(o.value(QStringLiteral("base")).toDouble()), Qt::UTC);
        if (edit.bell >= 1 && edit.bell <= bells::kCount && !contains(edit.bell))
            edits_.append(edit);
    }
    return {};
}

bool PendingEdits::contains(int bell) const {
    return std::any_of(edits_.begin(), edits_.end(), [bell](const Edit& e) { return e.bell == bell; });
}

Status PendingEdits::put(const Edit& edit) {
    edits_.removeIf([&](const Edit& e) { return e.bell == edit.bell; });
    edits_.append(edit);
    return save();
}

Status PendingEdits::settle(const Edit& edit) {
    const qsizetype removed = edits_.removeIf(
        [&](const Edit& e) { return e.bell == edit.bell && e.at == edit.at && e.value == edit.value; });
    return removed ? save() : Status();
}

Status PendingEdits::save() {
    if (edits_.isEmpty()) {
        QFile::remove(path_);
        return {};
    }
    QJsonArray list;
    for (const Edit& e : std::as_const(edits_)) {
        QJsonObject o{{QStringLiteral("bell"), e.bell},
                      {QStringLiteral("value"), e.value},
                      {QStringLiteral("at"), double(e.at.toMSecsSinceEpoch())},
                      {QStringLiteral("by"), e.by}};
        if (e.base.isValid())
            o.insert(QStringLiteral("base"), double(e.base.toMSecsSinceEpoch()));
        list.append(o);
    }
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly))
        return cannotUse(path_, file);
    file.write(QJsonDocument(list).toJson(QJsonDocument::Compact));
    if (!file.commit())
        return cannotUse(path_, file);
    return {};
}

} // namespace belvor::store
