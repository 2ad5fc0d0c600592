#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace belvor {

// The program's one settings file, INI style:
//
//     # a comment
//     [section]
//     key = value
//
// Read whole, once; each value keeps its line so that whoever gives it a
// meaning can name the line when the value is wrong. A line that is none of
// the three forms is a problem of the file itself, as are a key before any
// heading and a section belvor does not have.
class SettingsFile {
public:
    // Problems named each when they are told; the rest are counted.
    static constexpr int kToldProblems = 5;

    struct Entry {
        QString section;
        QString key;
        QString value;
        int line = 0;
    };

    // The file's text, or an unreadable file's problem. A missing file is not
    // a problem: every setting keeps its default.
    static SettingsFile read(const QString& path);
    static SettingsFile parse(const QString& path, const QString& text);

    QString path() const { return path_; }
    // Every entry of a section, in file order.
    QList<Entry> section(const QString& name) const;
    std::optional<Entry> value(const QString& section, const QString& key) const;

    // "belvor.conf:3: ..." for a problem at that line (0: the whole file).
    QString problemAt(int line, const QString& what) const;
    // Problems found so far; readers of values add theirs.
    int problemCount() const { return int(problems_.size()); }
    // The problems from the `from`th on, as they are told (on the terminal, in
    // the journal): the first kToldProblems one message each, then one that
    // counts the rest, so that a broken file cannot flood the journal.
    QStringList problems(int from = 0) const;
    void addProblem(int line, const QString& what) { problems_.append(problemAt(line, what)); }

private:
    QString path_;
    QList<Entry> entries_;
    QList<QString> problems_;
};

// $XDG_CONFIG_HOME/belvor/belvor.conf.
QString settingsPath();
// $XDG_STATE_HOME/belvor (~/.local/state/belvor when unset).
QString stateFolder();

} // namespace belvor
