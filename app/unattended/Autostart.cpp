/*
 * Turns a choice of timetables into the session's autostart entry, or into its absence when none
 * is chosen. The text is built apart from the writing, so it can be had without touching the disk.
 * Writing goes through a temporary file that replaces the entry only on commit, so a failure
 * leaves the previous entry as it was. Each outcome, good or bad, is put into the caller's
 * message.
 */
#include "app/unattended/Autostart.h"

#include "app/CommandLine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace belvor::autostart {

namespace {
// The desktop entry's quoting: a value with a blank or a special character
// goes in double quotes, with \, ", ` and $ escaped.
QString quoted(const QString& word) {
    static const QString special = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    // An empty word does not count as plain: it comes out as a pair of quotes, since otherwise the
    // argument would vanish from the line.
    bool plain = !word.isEmpty();
    for (QChar c : word)
        plain = plain && !special.contains(c);
    if (plain)
        return word;
    QString out = QStringLiteral("\"");
    // Two layers of escaping are undone by the reader, first the entry's and then the quoting's.
    // So /opt/a$b is written "/opt/a\\$b", which the first layer turns into \$ and the second into
    // $.
    for (QChar c : word) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\"); // the entry's own escape of a backslash
        out += c;
    }
    return out + QLatin1Char('"');
}
} // namespace

QString entryPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/belvor.desktop");
}

QString entryText(const QString& program, const QString& folder, const QList<Timetable>& timetables) {
    // Only the program's path is quoted; the option words are appended as they are. Two timetables
    // give two --arm options, in the list's order.
    QString exec = quoted(program);
    for (Timetable timetable : timetables)
        exec += QStringLiteral(" --arm ") + timetableOption(timetable);
    // Both values go into one arg() call, which fills the places in a single pass: a %2 inside the
    // program's path stays text and is not replaced by the folder.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=بيلفور\n"
                          "Comment=يقرع جرس المدرسة في مواعيد الحصص\n"
                          "Exec=%1\n"
                          "Path=%2\n"
                          "Icon=belvor\n"
                          "Terminal=false\n"
                          "NoDisplay=true\n"
                          "Hidden=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(exec, folder);
}

// `message` must not be null, as it is written on every way out.
bool set(const QList<Timetable>& timetables, const QString& program, const QString& folder,
         QString* message) {
    const QString path = entryPath();
    if (timetables.isEmpty()) {
        // An entry that is not there counts as removed, so turning the start off twice succeeds
        // both times.
        if (QFile::exists(path) && !QFile::remove(path)) {
            *message = QStringLiteral("cannot remove %1").arg(path);
            return false;
        }
        *message = QStringLiteral("belvor no longer starts with the session (%1 removed)").arg(path);
        return true;
    }
    if (!QDir().mkpath(QFileInfo(path).path())) {
        *message = QStringLiteral("cannot make %1").arg(QFileInfo(path).path());
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *message = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    // The result of write() needs no check here: QSaveFile remembers a write error and commit()
    // then returns false.
    file.write(entryText(program, folder, timetables).toUtf8());
    if (!file.commit()) {
        *message = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    *message =
        QStringLiteral("belvor starts with the session, armed, from %1 (%2 written)").arg(folder, path);
    return true;
}

} // namespace belvor::autostart
