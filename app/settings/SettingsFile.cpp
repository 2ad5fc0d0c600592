#include "app/settings/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace belvor {

SettingsFile SettingsFile::read(const QString& path) {
    QFile file(path);
    if (!file.exists())
        return parse(path, {});
    if (!file.open(QIODevice::ReadOnly)) {
        SettingsFile settings = parse(path, {});
        settings.addProblem(
            0,
            QStringLiteral("cannot be read (%1); every setting keeps its default").arg(file.errorString()));
        return settings;
    }
    return parse(path, QString::fromUtf8(file.readAll()));
}

SettingsFile SettingsFile::parse(const QString& path, const QString& text) {
    SettingsFile settings;
    settings.path_ = path;
    QString section;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int number = int(i + 1);
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            if (!line.endsWith(QLatin1Char(']')) || line.size() < 3) {
                settings.addProblem(number, QStringLiteral("\"%1\" is not a [section] heading").arg(line));
                section = QStringLiteral("?"); // what follows belongs to no known section
            } else {
                section = line.mid(1, line.size() - 2).trimmed().toLower();
            }
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0) {
            settings.addProblem(number, QStringLiteral("\"%1\" is not \"key = value\"").arg(line));
            continue;
        }
        settings.entries_.append(
            {section, line.left(equals).trimmed().toLower(), line.mid(equals + 1).trimmed(), number});
    }
    return settings;
}

QList<SettingsFile::Entry> SettingsFile::section(const QString& name) const {
    QList<Entry> found;
    for (const Entry& entry : entries_)
        if (entry.section == name)
            found.append(entry);
    return found;
}

std::optional<SettingsFile::Entry> SettingsFile::value(const QString& section, const QString& key) const {
    std::optional<Entry> last; // a key given twice: the later line wins
    for (const Entry& entry : entries_)
        if (entry.section == section && entry.key == key)
            last = entry;
    return last;
}

QString SettingsFile::problemAt(int line, const QString& what) const {
    return line > 0 ? QStringLiteral("%1:%2: %3").arg(path_).arg(line).arg(what)
                    : QStringLiteral("%1: %2").arg(path_, what);
}

QString settingsPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/belvor/belvor.conf");
}

QString stateFolder() {
    // Qt of this age has no name for the XDG state folder.
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/belvor");
}

} // namespace belvor
