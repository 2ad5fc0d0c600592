#include "app/store/PendingEdits.h"

#include "app/store/ListFile.h"

#include <QJsonArray>
#include <QJsonObject>

namespace belvor::store {

using platform::com::Status;

PendingEdits::PendingEdits(QString path) : path_(std::move(path)) {}

Status PendingEdits::load() {
    edits_.clear();
    const platform::com::Result<QJsonArray> list = readList(path_, QStringLiteral("edits"));
    if (!list)
        return list.error();
    for (const auto& item : *list) {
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
    return writeList(path_, list);
}

} // namespace belvor::store
