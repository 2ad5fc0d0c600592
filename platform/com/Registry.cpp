/*
 * Keeps class entries in INI files, one group per class name. Lookups walk the read paths in order
 * and stop at the first match, so a user's entry hides a machine-wide one of the same name or
 * identifier. Writing goes to a single file, which is also the first one read.
 */
#include "platform/com/Registry.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace platform::com::registry {
namespace {

constexpr const char* kRelative = "belvor/components.ini";

QStringList readPaths() {
    const QString overridden = qEnvironmentVariable(kPathVariable);
    if (!overridden.isEmpty())
        return {overridden};
    QStringList paths{writablePath()};
    // The search covers the user's own data folder too, so the check keeps that file from being
    // read twice.
    for (const QString& p :
         QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QLatin1String(kRelative)))
        if (!paths.contains(p))
            paths.append(p);
    return paths;
}

ClassEntry entryOf(QSettings& s, const QString& name) {
    s.beginGroup(name);
    // A missing or malformed ClassId gives the null QUuid rather than an error.
    ClassEntry e{name, QUuid::fromString(s.value("ClassId").toString()), s.value("Library").toString(),
                 s.value("Description").toString()};
    s.endGroup();
    return e;
}

template <typename Match> std::optional<ClassEntry> find(Match match) {
    for (const QString& path : readPaths()) {
        if (!QFileInfo::exists(path))
            continue;
        QSettings s(path, QSettings::IniFormat);
        for (const QString& group : s.childGroups()) {
            ClassEntry e = entryOf(s, group);
            if (match(e))
                return e;
        }
    }
    return std::nullopt;
}

Status written(QSettings& s) {
    // QSettings delays its writes, so without the sync a failure would not yet show in status().
    s.sync();
    if (s.status() != QSettings::NoError)
        return Error::of(errc::PathFileAccess, s.fileName());
    return {};
}

} // namespace

QString writablePath() {
    const QString overridden = qEnvironmentVariable(kPathVariable);
    if (!overridden.isEmpty())
        return overridden;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u'/' +
           QLatin1String(kRelative);
}

Status add(const ClassEntry& entry) {
    const QString path = writablePath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return Error::of(errc::PathFileAccess, path);
    QSettings s(path, QSettings::IniFormat);
    s.beginGroup(entry.name);
    // An empty key removes the whole current group, so no value of an earlier entry survives the
    // replacement.
    s.remove(QString());
    s.setValue("ClassId", entry.classId.toString(QUuid::WithBraces));
    s.setValue("Library", entry.library);
    s.setValue("Description", entry.description);
    s.endGroup();
    return written(s);
}

Status remove(const QString& name) {
    const QString path = writablePath();
    if (!QFileInfo::exists(path))
        return {};
    QSettings s(path, QSettings::IniFormat);
    s.remove(name);
    return written(s);
}

std::optional<ClassEntry> findByName(const QString& name) {
    // Case is ignored: "wickle.nimbel" finds "Wickle.Nimbel".
    return find([&](const ClassEntry& e) { return e.name.compare(name, Qt::CaseInsensitive) == 0; });
}

std::optional<ClassEntry> findById(const QUuid& classId) {
    return find([&](const ClassEntry& e) { return e.classId == classId; });
}

} // namespace platform::com::registry
