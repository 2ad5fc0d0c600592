#include "app/settings/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <algorithm>

namespace belvor {

namespace {
// The sections belvor reads, and the keys of each.
struct Section {
    QLatin1String name;
    QList<QLatin1String> keys;
};
const QList<Section>& knownSections() {
    static const QList<Section> sections{
        {QLatin1String("school"), {QLatin1String("weekend"), QLatin1String("holidays")}},
        {QLatin1String("store"), {QLatin1String("server")}},
        {QLatin1String("place"),
         {QLatin1String("latitude"), QLatin1String("longitude"), QLatin1String("noon-minutes"),
          QLatin1String("hijri-offset")}},
        {QLatin1String("timetables"), {QLatin1String("default"), QLatin1String("ramadan")}},
    };
    return sections;
}

// A line quoted in a problem, at most so long.
QString quoted(const QString& line) {
    constexpr qsizetype kQuoted = 60;
    return QLatin1Char('"') + (line.size() > kQuoted ? line.left(kQuoted) + QChar(0x2026) : line) +
           QLatin1Char('"');
}

// Where a key that stands outside every section belongs, as words to add.
QString belongsUnder(const QString& key) {
    for (const Section& section : knownSections())
        if (section.keys.contains(key))
            return QStringLiteral("; it belongs under [%1]").arg(section.name);
    return {};
}

QString knownNames() {
    QStringList names;
    for (const Section& section : knownSections())
        names.append(QStringLiteral("[%1]").arg(section.name));
    return names.size() < 2 ? names.join(QString())
                            : names.mid(0, names.size() - 1).join(QStringLiteral(", ")) +
                                  QStringLiteral(" and ") + names.last();
}
} // namespace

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
                settings.addProblem(number,
                                    QStringLiteral("%1 is not a [section] heading").arg(quoted(line)));
                section = QStringLiteral("?"); // what follows belongs to no known section
                continue;
            }
            section = line.mid(1, line.size() - 2).trimmed().toLower();
            if (std::none_of(knownSections().begin(), knownSections().end(),
                             [&section](const Section& known) { return known.name == section; })) {
                settings.addProblem(number, QStringLiteral("belvor has no section %1 (it has %2); the lines "
                                                           "under it are not used")
                                                .arg(quoted(line).mid(1).chopped(1), knownNames()));
                if (section.isEmpty())
                    section = QStringLiteral("?"); // "[ ]": not before every heading
            }
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0) {
            settings.addProblem(number, QStringLiteral("%1 is not \"key = value\"").arg(quoted(line)));
            continue;
        }
        const QString key = line.left(equals).trimmed().toLower();
        if (section.isEmpty()) {
            settings.addProblem(number,
                                QStringLiteral("%1 stands before any [section] heading and is not used%2")
                                    .arg(quoted(key), belongsUnder(key)));
            continue;
        }
        settings.entries_.append({section, key, line.mid(equals + 1).trimmed(), number});
    }
    return settings;
}

QStringList SettingsFile::problems(int from) const {
    const QList<QString> after = problems_.mid(from);
    QStringList told = after.mid(0, kToldProblems);
    if (const qsizetype more = after.size() - told.size(); more > 0)
        told.append(problemAt(0, more == 1 ? QStringLiteral("1 more problem")
                                           : QStringLiteral("%1 more problems").arg(more)));
    return told;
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
