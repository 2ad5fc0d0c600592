/*
 * Turns the program's events into journal entries, entries into lines and sentences, and lines
 * back into entries. The event methods lay out their fields in a fixed order and hand them to
 * write(), which cleans them, stamps the time and calls the sinks in turn on the calling thread. A
 * field is known by its position alone: sentence(), fromLine() and sinkFactsOf() read by index
 * what the event methods wrote, so a field that moves must move in all of them.
 */
#include "app/journal/Journal.h"

#include "app/CommandLine.h"

namespace belvor {

// These words are stored in the file and compared when it is read. With one changed, lines written
// under the old word fall through to the plain listing at the end of sentence(), and lose any
// trouble mark.
const QString Journal::kStart = QStringLiteral("start");
const QString Journal::kEnd = QStringLiteral("end");
const QString Journal::kArmed = QStringLiteral("armed");
const QString Journal::kSilenced = QStringLiteral("silenced");
const QString Journal::kSounded = QStringLiteral("sounded");
const QString Journal::kTime = QStringLiteral("time");
const QString Journal::kSettings = QStringLiteral("settings");
const QString Journal::kLost = QStringLiteral("lost");
const QString Journal::kLate = QStringLiteral("late");
const QString Journal::kMissed = QStringLiteral("missed");
const QString Journal::kUnringable = QStringLiteral("unringable");
const QString Journal::kUnsaved = QStringLiteral("unsaved");
const QString Journal::kNotice = QStringLiteral("notice");
const QString Journal::kAwake = QStringLiteral("awake");
const QString Journal::kSchool = QStringLiteral("school");
const QString Journal::kDropped = QStringLiteral("dropped");

namespace {
// A field never spans a tab or a line of the file, and carries no control
// character to the file, the system's log or a terminal that prints it (a
// NUL, an escape sequence): what separates words or lines becomes a space,
// any other control character the replacement character.
QString flat(QString text) {
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        // This test must come before the one for control characters: tab, line feed and 0x85
        // belong to that category too and would become replacement characters instead of spaces.
        if (u == u'\t' || u == u'\n' || u == u'\v' || u == u'\f' || u == u'\r' || u == 0x85 ||
            c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph)
            c = QLatin1Char(' ');
        else if (c.category() == QChar::Other_Control)
            c = QChar(QChar::ReplacementCharacter);
    }
    return text;
}
} // namespace

// The fields are flattened here as well because an entry can be built without Journal::write, as
// the file's thread does for its `dropped` entries. The kind goes in as it is, so it must hold no
// tab. ISODate keeps whole seconds, and `trouble` is not written.
QString JournalEntry::line() const {
    QStringList parts{at.toString(Qt::ISODate), kind};
    for (const QString& field : fields)
        parts.append(flat(field));
    return parts.join(QLatin1Char('\t'));
}

// Reads back what line() wrote. A line without a tab, or whose first part is no valid time, gives
// nullopt. split() keeps empty parts, so an empty field does not shift those after it.
std::optional<JournalEntry> JournalEntry::fromLine(const QString& line) {
    QStringList parts = line.split(QLatin1Char('\t'));
    if (parts.size() < 2)
        return std::nullopt;
    JournalEntry entry;
    entry.at = QDateTime::fromString(parts.takeFirst(), Qt::ISODate);
    if (!entry.at.isValid())
        return std::nullopt;
    entry.kind = parts.takeFirst();
    entry.fields = parts;
    // The line holds no trouble mark, so it is worked out again and has to agree with what the
    // event methods pass to write(). A sounding with the fields 3, Noon, a.wav, muted has four of
    // them and `muted` is not `played`, so it is trouble; with fewer than four there is no outcome
    // to judge and it is not.
    entry.trouble = entry.kind == Journal::kSettings || entry.kind == Journal::kMissed ||
                    entry.kind == Journal::kUnringable ||
                    (entry.kind == Journal::kSounded && parts.size() >= 4 &&
                     parts.at(3) != Journal::outcomeText(SoundOutcome::Played));
    return entry;
}

QString JournalEntry::sentence() const {
    const auto field = [this](int i) { return i < fields.size() ? fields.at(i) : QString(); };
    // The fields go to one arg() call together, so a caption that itself contains %1 is not taken
    // for a placeholder. The sink's facts, from index 5 on, are left out of the sentence.
    if (kind == Journal::kSounded)
        return QStringLiteral("bell %1 \"%2\" (%3): %4%5")
            .arg(field(0), field(1), field(2), field(3),
                 field(4).isEmpty() ? QString() : QStringLiteral(" (%1)").arg(field(4)));
    if (kind == Journal::kArmed)
        return QStringLiteral("timetable %1 armed %2").arg(field(0), field(1));
    if (kind == Journal::kSilenced)
        return QStringLiteral("timetable %1 silent today: %2").arg(field(0), field(1));
    if (kind == Journal::kTime)
        return QStringLiteral("bell %1 \"%2\" time changed from \"%3\" to \"%4\"%5")
            .arg(field(0), field(1), field(2), field(3),
                 field(4).isEmpty() ? QString() : QStringLiteral(" (from %1)").arg(field(4)));
    if (kind == Journal::kStart)
        return QStringLiteral("started %1").arg(fields.join(QLatin1Char(' '))).trimmed();
    if (kind == Journal::kSettings)
        return QStringLiteral("settings: %1").arg(field(0));
    // Stored as kept, then lost, but told the other way round, hence %4 before %3. The `unsaved`
    // sentence swaps its pair likewise, and the `school` one its timetable and bell.
    if (kind == Journal::kLost)
        return QStringLiteral("bell %1 \"%2\": the edit \"%4\" made on %5 lost to the later \"%3\"")
            .arg(field(0), field(1), field(2), field(3), field(4));
    if (kind == Journal::kLate)
        return QStringLiteral("bell %1 \"%2\" of %3 rang %4 s after its minute")
            .arg(field(0), field(1), field(2), field(3));
    if (kind == Journal::kMissed || kind == Journal::kUnringable)
        return QStringLiteral("bell %1 \"%2\" (%3): %4").arg(field(0), field(1), field(2), field(3));
    if (kind == Journal::kUnsaved)
        return QStringLiteral("bell %1 \"%2\" time \"%4\" not saved: the store keeps \"%3\"")
            .arg(field(0), field(1), field(2), field(3));
    if (kind == Journal::kNotice)
        return QStringLiteral("notice: %1").arg(field(0));
    if (kind == Journal::kAwake) {
        if (field(0) == QLatin1String("held"))
            return QStringLiteral("kept awake for the bells until %1").arg(field(1));
        if (field(0) == QLatin1String("refused"))
            return QStringLiteral("the login manager would not keep the computer awake: %1").arg(field(1));
        return QStringLiteral("may sleep again: %1").arg(field(1));
    }
    if (kind == Journal::kSchool)
        return QStringLiteral("computer %1: bell %2 of %3 (%4) %5: %6")
            .arg(field(0), field(2), field(1), field(3), field(4), field(5));
    if (kind == Journal::kEnd)
        return fields.isEmpty() ? QStringLiteral("ended") : QStringLiteral("ended: %1").arg(field(0));
    if (kind == Journal::kDropped)
        return QStringLiteral("%1 entries were not written to the journal's file").arg(field(0));
    return (QStringList{kind} + fields).join(QLatin1Char(' '));
}

Journal::Journal(Now now) : now_(std::move(now)) {}

// The event methods reach the sinks through here. Cleaning comes first, so that each sink gets the
// same text, and the clock is asked only when the caller gave no valid time. A sink gets a
// reference to a local entry, so one that needs it later must copy it.
void Journal::write(QString kind, QStringList fields, bool trouble, const QDateTime& at) {
    for (QString& field : fields)
        field = flat(std::move(field));
    const JournalEntry entry{at.isValid() ? at : now_(), std::move(kind), std::move(fields), trouble};
    for (const Sink& sink : sinks_)
        sink(entry);
}

void Journal::started(const QStringList& arguments) {
    write(kStart, arguments.mid(1));
}

void Journal::ended(const QString& why) {
    write(kEnd, why.isEmpty() ? QStringList() : QStringList{why});
}

void Journal::armed(Timetable timetable, bool unattended) {
    write(kArmed, {timetableOption(timetable),
                   unattended ? QStringLiteral("unattended") : QStringLiteral("by hand")});
}

void Journal::silenced(Timetable timetable, const QString& why) {
    write(kSilenced, {timetableOption(timetable), why});
}

// Fields: 0 number, 1 caption, 2 sound, 3 outcome, 4 detail, 5 and on the facts. With neither
// detail nor facts the list ends at 3; with facts but no detail, index 4 holds an empty string, so
// the facts still begin where sinkFactsOf() starts reading.
void Journal::sounded(const Bell& bell, const QDateTime& at, SoundOutcome outcome, const QString& detail,
                      const platform::mci::SinkFacts& sink) {
    QStringList fields{QString::number(bell.number), bells::text(bell.caption).trimmed(),
                       bells::text(bell.sound), outcomeText(outcome)};
    const QStringList facts = sinkFields(sink);
    // The detail keeps its place, empty or not, when facts follow it.
    if (!detail.isEmpty() || !facts.isEmpty())
        fields.append(detail);
    write(kSounded, fields + facts, outcome != SoundOutcome::Played, at);
}

QStringList Journal::sinkFields(const platform::mci::SinkFacts& sink) {
    using Port = platform::mci::SinkFacts::Port;
    if (!sink.connected)
        return {};
    const auto yesNo = [](bool b) -> QString { return b ? QStringLiteral("yes") : QStringLiteral("no"); };
    // `v` is already in percent. A value between 0 and 1 keeps one decimal, so that 0.4 reads as
    // 0.4% and not as 0%, which would look like silence; 35.6 becomes 36%.
    const auto percent = [](double v) -> QString {
        return QString::number(v, 'f', v < 1 && v > 0 ? 1 : 0) + u'%';
    };
    QStringList fields;
    if (sink.sinkKnown) {
        fields << QStringLiteral("sink=") + sink.sink << QStringLiteral("description=") + sink.description
               << QStringLiteral("muted=") + yesNo(sink.muted)
               << QStringLiteral("volume=") + percent(sink.volume);
        if (sink.portState != Port::None)
            fields << QStringLiteral("port=") + sink.port
                   << QStringLiteral("port-available=") +
                          (sink.portState == Port::Available     ? QStringLiteral("yes")
                           : sink.portState == Port::Unavailable ? QStringLiteral("no")
                                                                 : QStringLiteral("unknown"));
        fields << QStringLiteral("virtual=") + yesNo(sink.isVirtual);
        fields << QStringLiteral("stream-muted=") + yesNo(sink.streamMuted)
               << QStringLiteral("stream-volume=") + percent(sink.streamVolume);
    }
    fields << QStringLiteral("started=") + yesNo(sink.started)
           << QStringLiteral("cut-short=") + yesNo(sink.cutShort)
           << QStringLiteral("length=") + QString::number(sink.seconds, 'f', 2);
    // A negative number of seconds means that none is known, so the key is left out instead of a
    // false figure being written.
    if (sink.played >= 0)
        fields << QStringLiteral("played=") + QString::number(sink.played, 'f', 2);
    fields << QStringLiteral("underruns=") + QString::number(sink.underruns);
    return fields;
}

QHash<QString, QString> Journal::sinkFactsOf(const JournalEntry& entry) {
    QHash<QString, QString> facts;
    if (entry.kind != kSounded)
        return facts;
    for (qsizetype i = 5; i < entry.fields.size(); ++i) {
        const QString& field = entry.fields.at(i);
        // Only the first equals sign splits, so description=A=B gives the key description and the
        // value A=B. A field with no key before the sign is skipped, and a repeated key keeps its
        // last value.
        const qsizetype equals = field.indexOf(u'=');
        if (equals > 0)
            facts.insert(field.left(equals), field.mid(equals + 1));
    }
    return facts;
}

void Journal::timeChanged(const Bell& bell, const QString& oldText, const QString& newText) {
    write(kTime, {QString::number(bell.number), bells::text(bell.caption).trimmed(), oldText, newText});
}

void Journal::timeTaken(const Bell& bell, const QString& oldText, const QString& newText,
                        const QString& from) {
    write(kTime, {QString::number(bell.number), bells::text(bell.caption).trimmed(), oldText, newText, from});
}

void Journal::editLost(const Bell& bell, const QString& kept, const QString& lost, const QString& lostOn) {
    write(kLost, {QString::number(bell.number), bells::text(bell.caption).trimmed(), kept, lost, lostOn});
}

void Journal::late(const Bell& bell, const QString& minute, qint64 seconds) {
    write(kLate, {QString::number(bell.number), bells::text(bell.caption).trimmed(), minute,
                  QString::number(seconds)});
}

void Journal::missed(const Bell& bell, const QString& minute, qint64 seconds) {
    // Whole minutes, rounded down: 150 seconds is told as 2 min, 59 as 0. A missed bell counts as
    // trouble, one that rang late does not.
    const QString why = QStringLiteral("missed: its minute had ended %1 min before the program could look "
                                       "(the computer asleep or stopped, or its clock set forward)")
                            .arg(seconds / 60);
    write(kMissed, {QString::number(bell.number), bells::text(bell.caption).trimmed(), minute, why}, true);
}

void Journal::unringable(const Bell& bell, const QString& text) {
    write(kUnringable,
          {QString::number(bell.number), bells::text(bell.caption).trimmed(), text,
           QStringLiteral("can never ring: a time is written hh:mm, 00:00 to 23:59")},
          true);
}

void Journal::timeUnsaved(const Bell& bell, const QString& stored, const QString& shown) {
    write(kUnsaved, {QString::number(bell.number), bells::text(bell.caption).trimmed(), stored, shown});
}

void Journal::notice(const QString& message) {
    write(kNotice, {message});
}

void Journal::awake(bool held, const QString& words) {
    write(kAwake, {held ? QStringLiteral("held") : QStringLiteral("released"), words});
}

void Journal::awakeRefused(const QString& words) {
    write(kAwake, {QStringLiteral("refused"), words});
}

// Written without the trouble mark, so a bell missed on another computer raises no desktop notice
// on this one.
void Journal::schoolBell(const QString& computer, const QString& timetable, int bell, const QString& minute,
                         const QString& mark, const QString& why) {
    write(kSchool, {computer, timetable, QString::number(bell), minute, mark, why});
}

void Journal::settingsProblem(const QString& message) {
    write(kSettings, {message}, true);
}

// These texts are stored and compared: fromLine() takes a sounding for trouble unless its text
// equals that of Played, and the desktop notices use the text to recognise a cause already told. A
// new outcome needs a case here, or it is written with an empty text.
QString Journal::outcomeText(SoundOutcome outcome) {
    switch (outcome) {
    case SoundOutcome::Played:
        return QStringLiteral("played");
    case SoundOutcome::FileMissing:
        return QStringLiteral("file missing");
    case SoundOutcome::FileUnreadable:
        return QStringLiteral("file unreadable");
    case SoundOutcome::NoSoundDevice:
        return QStringLiteral("no sound device");
    case SoundOutcome::ServerUnreachable:
        return QStringLiteral("sound server not reachable");
    case SoundOutcome::SinkMuted:
        return QStringLiteral("muted");
    case SoundOutcome::VolumeZero:
        return QStringLiteral("volume zero");
    case SoundOutcome::PortUnavailable:
        return QStringLiteral("port unavailable");
    case SoundOutcome::CutShort:
        return QStringLiteral("cut short");
    }
    return {};
}

} // namespace belvor
