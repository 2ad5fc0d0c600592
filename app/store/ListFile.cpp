#include "app/store/ListFile.h"

#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>

namespace belvor::store {

using platform::com::Error;

namespace {
Error cannotUse(const QString& path, const QFileDevice& file) {
    return {platform::com::errc::PathFileAccess, QStringLiteral("%1: %2").arg(path, file.errorString())};
}
} // namespace

platform::com::Result<QJsonArray> readList(const QString& path, const QString& what) {
    QFile file(path);
    if (!file.exists())
        return QJsonArray();
    if (!file.open(QIODevice::ReadOnly))
        return cannotUse(path, file);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (!doc.isArray())
        return Error{platform::com::errc::InvalidFileFormat,
                     QStringLiteral("%1: not a list of %2 (%3)").arg(path, what, error.errorString())};
    return doc.array();
}

platform::com::Status writeList(const QString& path, const QJsonArray& list) {
    if (list.isEmpty()) {
        QFile::remove(path);
        return {};
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return cannotUse(path, file);
    file.write(QJsonDocument(list).toJson(QJsonDocument::Compact));
    if (!file.commit())
        return cannotUse(path, file);
    return {};
}

} // namespace belvor::store
