#pragma once

#include "app/bells/BellTable.h"
#include "app/bells/SoundOutcome.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace belvor {

// One record of the journal: when, what kind, and the kind's fields.
struct JournalEntry {
    QDateTime at;
    QString kind;
    QStringList fields;
    // A bell that could not sound or a setting that could not be used: worth
    // a desktop notification.
    bool trouble = false;

    // One line of the journal file: the local time, the kind and the fields,
    // separated by tabs. The journal keeps control characters out of the
    // fields, so a line is always one line.
    QString line() const;
    static std::optional<JournalEntry> fromLine(const QString& line);
    // The same in words, for the system's log.
    QString sentence() const;
};

// The record of what the program did: every sounding with its outcome, every
// arming, the start and end of the program and every change of a bell's time.
// It only shapes the entries; the sinks given to it store or show them.
class Journal {
public:
    using Sink = std::function<void(const JournalEntry&)>;
    using Now = std::function<QDateTime()>;

    explicit Journal(Now now);

    void addSink(Sink sink) { sinks_.append(std::move(sink)); }

    void started(const QStringList& arguments);
    // `why`: what ended the program, in the journal's words.
    void ended(const QString& why = {});
    void armed(Timetable timetable, bool unattended);
    void silenced(Timetable timetable, const QString& why);
    // `at`: when the bell's check sounded it; the outcome may come later.
    // What the sound server told of the sounding (`sink`) follows the detail
    // as fields of their own, "key=value" (see sinkFields).
    void sounded(const Bell& bell, const QDateTime& at, SoundOutcome outcome, const QString& detail = {},
                 const platform::mci::SinkFacts& sink = {});
    void timeChanged(const Bell& bell, const QString& oldText, const QString& newText);
    // A bell's time that came from elsewhere and landed in its field here:
    // the time entry with a further field naming where it came from.
    void timeTaken(const Bell& bell, const QString& oldText, const QString& newText, const QString& from);
    // A line of the settings file that could not be used.
    void settingsProblem(const QString& message);
    // Two computers edited a bell's time while apart: `kept` is the later
    // edit, `lost` the earlier, made on `lostOn`.
    void editLost(const Bell& bell, const QString& kept, const QString& lost, const QString& lostOn);
    // The clock passed the bell's minute between two looks of its check: it
    // sounded `seconds` after that minute ended, or was missed.
    void late(const Bell& bell, const QString& minute, qint64 seconds);
    void missed(const Bell& bell, const QString& minute, qint64 seconds);
    // An armed bell whose time `text` can never ring.
    void unringable(const Bell& bell, const QString& text);
    // At the end, a bell's time the store still refused: it keeps `stored`.
    void timeUnsaved(const Bell& bell, const QString& stored, const QString& shown);
    // What a message box would have said, with nobody there to read it.
    void notice(const QString& message);
    // The computer held awake for the bells until `words` (a time), or let
    // sleep again for the reason `words`; or the login manager's refusal to
    // hold it, in its words.
    void awake(bool held, const QString& words);
    void awakeRefused(const QString& words);
    // Another computer of the school missed or could not sound a bell it was
    // armed for (`mark` "missed" or "failed"), as the shared server shows it.
    void schoolBell(const QString& computer, const QString& timetable, int bell, const QString& minute,
                    const QString& mark, const QString& why);

    static QString outcomeText(SoundOutcome outcome);
    // A sounding's facts as the journal keeps them after its detail, one
    // "key=value" a field; none when the stream never reached the server.
    static QStringList sinkFields(const platform::mci::SinkFacts& sink);
    // The facts of a "sounded" entry by key; empty for an entry without them
    // (one written before they were kept).
    static QHash<QString, QString> sinkFactsOf(const JournalEntry& entry);

    // The kinds as they stand in the file.
    static const QString kStart, kEnd, kArmed, kSilenced, kSounded, kTime, kSettings, kLost;
    static const QString kLate, kMissed, kUnringable, kUnsaved, kNotice, kAwake, kSchool;
    // Written by the journal's file itself: entries it lost, and how many.
    static const QString kDropped;

private:
    void write(QString kind, QStringList fields, bool trouble = false, const QDateTime& at = {});

    Now now_;
    QList<Sink> sinks_;
};

} // namespace belvor
