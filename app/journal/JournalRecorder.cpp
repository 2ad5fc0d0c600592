/*
 * Ties the bells to the journal and the journal to its readers. Signals of the core become calls
 * on the journal, whose entries go to the file, the system log and, for trouble, a desktop notice.
 * startProgramJournal() has to run before recordInJournal(), which otherwise records nothing. The
 * set of causes already told has no lock, so entries must be written from one thread.
 */
#include "app/journal/JournalRecorder.h"

#include "app/bells/BellCore.h"
#include "app/common/Logging.h"
#include "app/journal/JournalFile.h"
#include "app/settings/SettingsFile.h"
#include "platform/kernel/Clock.h"
#include "platform/session/DesktopNotice.h"
#include "platform/session/SystemLog.h"
#include "platform/toolkit/Program.h"

#include <QLocale>
#include <QSet>

namespace belvor {

// The core is the parent, so the recorder and its connections end with it. The lambdas hold a
// reference to the journal, which must live at least as long.
JournalRecorder::JournalRecorder(BellCore* core, Journal& journal) : QObject(core) {
    connect(core, &BellCore::armed, this, [core, &journal](Timetable timetable, bool unattended) {
        journal.armed(timetable, unattended);
        // Bells of other timetables are passed over, so that arming one timetable does not report
        // those of another.
        for (int bell : core->unringable())
            if (bells::bell(bell).timetable == timetable)
                journal.unringable(bells::bell(bell), core->time(bell));
    });
    connect(core, &BellCore::soundedLate, this, [&journal](int bell, const QString& minute, qint64 seconds) {
        journal.late(bells::bell(bell), minute, seconds);
    });
    connect(core, &BellCore::missed, this, [&journal](int bell, const QString& minute, qint64 seconds) {
        journal.missed(bells::bell(bell), minute, seconds);
    });
    connect(core, &BellCore::silenced, this,
            [&journal](Timetable timetable, const QString& why) { journal.silenced(timetable, why); });
    connect(core, &BellCore::reported, this,
            [&journal](int bell, const QDateTime& at, SoundOutcome outcome, const QString& detail,
                       const platform::mci::SinkFacts& sink) {
                journal.sounded(bells::bell(bell), at, outcome, detail, sink);
            });
    connect(core, &BellCore::timeChanged, this,
            [&journal](int bell, const QString& before, const QString& after) {
                journal.timeChanged(bells::bell(bell), before, after);
            });
    connect(core, &BellCore::timeUnsaved, this,
            [&journal](int bell, const QString& stored, const QString& shown) {
                journal.timeUnsaved(bells::bell(bell), stored, shown);
            });
}

namespace {
Journal*& theJournal() {
    static Journal* journal = nullptr;
    return journal;
}

void toSystemLog(const JournalEntry& entry) {
    platform::systemLog::write(entry.trouble ? platform::systemLog::Level::Warning
                                             : platform::systemLog::Level::Info,
                               entry.sentence());
}

// The causes of failed soundings already told on the desktop: a muted
// speaker fails every bell of the day, and one notice says it. A bell that
// plays again makes each cause worth telling anew.
QSet<QString>& causesTold() {
    static QSet<QString> told;
    return told;
}

// A cause is the outcome text alone, without the detail: two bells with different missing files
// give one notice. The run muted, muted, played, muted gives a notice for the first and the last,
// since the played bell empties the set.
void notifyTrouble(const JournalEntry& entry) {
    if (entry.kind == Journal::kSounded) {
        const QString cause = entry.fields.value(3);
        if (!entry.trouble) {
            causesTold().clear();
            return;
        }
        if (causesTold().contains(cause))
            return;
        causesTold().insert(cause);
    }
    if (!entry.trouble)
        return;
    // A settings entry has a single field and names no bell, so the layout below does not fit it.
    if (entry.kind == Journal::kSettings) {
        platform::desktopNotice::show(QStringLiteral("belvor"), QStringLiteral("belvor.conf"),
                                      entry.sentence(), false);
        return;
    }
    // Which bell, when and why.
    const QString summary = (entry.kind == Journal::kUnringable ? QStringLiteral("الجرس لن يرن: %1")
                                                                : QStringLiteral("الجرس لم يرن: %1"))
                                .arg(entry.fields.value(1));
    // The kinds that get here share their positions: 0 number, 1 caption, 3 the reason, and in 2
    // the sound of a failed bell, the minute of a missed one or the time text of one that cannot
    // ring.
    QString body = QStringLiteral("%1 — bell %2 (%3): %4")
                       .arg(QLocale().toString(entry.at, QLocale::ShortFormat), entry.fields.value(0),
                            entry.fields.value(2), entry.fields.value(3));
    if (entry.kind == Journal::kSounded && !entry.fields.value(4).isEmpty())
        body += QStringLiteral(" (%1)").arg(entry.fields.value(4));
    platform::desktopNotice::show(QStringLiteral("belvor"), summary, body, true);
}

QString endedBy(platform::program::Cause cause) {
    using platform::program::Cause;
    switch (cause) {
    case Cause::Asked:
        return QStringLiteral("exit");
    case Cause::LoopEnded:
        return QStringLiteral("windows closed");
    case Cause::Terminated:
        return QStringLiteral("SIGTERM");
    case Cause::HungUp:
        return QStringLiteral("SIGHUP");
    case Cause::DisplayLost:
        return QStringLiteral("display lost");
    case Cause::Exited:
        return QStringLiteral("exited");
    // No end has a cause yet, so the text stays empty and Journal::ended() writes its entry
    // without a field.
    case Cause::Running:
        break;
    }
    return {};
}
} // namespace

Journal* programJournal() {
    return theJournal();
}

void startProgramJournal(const QStringList& arguments) {
    // To be called once: the statics would stay the same on a second call, but the sinks would be
    // added again and each entry handled twice.
    static Journal journal([] { return platform::clock().now(); });
    // Never destroyed: a write the file never answers stays behind at exit.
    static JournalFile* const file = new JournalFile(stateFolder());
    journal.addSink([](const JournalEntry& entry) { file->append(entry); });
    journal.addSink(toSystemLog);
    journal.addSink(notifyTrouble);
    theJournal() = &journal;
    // Comes after the sinks are added, because an entry reaches only those already there.
    journal.started(arguments);
    // After what the end stored has been journalled (Lifetime::ended).
    QObject::connect(platform::program::lifetime(), &platform::program::Lifetime::ended, [] {
        // The end entry is queued before the flush, so that the wait covers it too. As the file
        // object is never destroyed, the wait in its destructor does not happen and this one takes
        // its place.
        theJournal()->ended(endedBy(platform::program::lifetime()->cause()));
        if (!file->flush(JournalFile::kEndWaitMs))
            qCWarning(log::journal, "%s takes no entries: the last ones are not written",
                      qUtf8Printable(file->path()));
    });
}

void recordInJournal(BellCore* core) {
    // The core owns the new recorder, so the pointer is not kept.
    if (Journal* journal = programJournal())
        new JournalRecorder(core, *journal);
}

} // namespace belvor
