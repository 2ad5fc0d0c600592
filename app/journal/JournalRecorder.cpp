#include "app/journal/JournalRecorder.h"

#include "app/bells/ScheduleWindow.h"
#include "app/journal/JournalFile.h"
#include "app/settings/SettingsFile.h"
#include "platform/kernel/Clock.h"
#include "platform/mci/MultimediaControl.h"
#include "platform/session/DesktopNotice.h"
#include "platform/session/SystemLog.h"
#include "platform/toolkit/Program.h"
#include "platform/toolkit/TextBox.h"

#include <QLocale>
#include <cstdio>

namespace belvor {

namespace {
// The player's notify codes (see MultimediaControl::done).
constexpr int kAborted = 4;
constexpr int kFailure = 8;
} // namespace

JournalRecorder::JournalRecorder(ScheduleWindow* window, Journal& journal)
    : QObject(window), window_(window), journal_(journal), player_(window->jjj()) {
    connect(window, &ScheduleWindow::armed, this,
            [this](Timetable timetable) { journal_.armed(timetable, unattended_); });
    connect(window, &ScheduleWindow::sounded, this, &JournalRecorder::bellSounded);
    connect(window->jjj(), &platform::MultimediaControl::done, this, &JournalRecorder::soundingDone);
    for (const Bell& bell : bells::kTable) {
        platform::TextBox* field = window->field(bell.number);
        times_.insert(bell.number, field->text());
        connect(field, &QLineEdit::editingFinished, this, [this, n = bell.number] { fieldEdited(n); });
    }
}

void JournalRecorder::fieldEdited(int bell) {
    const QString now = window_->field(bell)->text();
    QString& before = times_[bell];
    if (now == before)
        return;
    journal_.timeChanged(bells::bell(bell), before, now);
    before = now;
}

void JournalRecorder::bellSounded(int number) {
    const Bell& bell = bells::bell(number);
    const QDateTime at = platform::clock().now();
    platform::MultimediaControl* player = player_.data();
    if (!player || &window_->player() != player) {
        journal_.sounded(bell, at, SoundOutcome::Played, QStringLiteral("on a stand-in player"));
        return;
    }
    // "play" with nothing open: the "open" before it found no file.
    if (!player->status().ok())
        journal_.sounded(bell, at, SoundOutcome::FileMissing, player->fileName());
    else
        playing_.enqueue({number, at}); // the outcome comes with the end of the sounding
}

void JournalRecorder::soundingDone(int notifyCode) {
    if (playing_.isEmpty())
        return;
    // A sounding cut short is an earlier bell that a later one replaced; any
    // other end belongs to the latest.
    if (notifyCode == kAborted) {
        const Playing cut = playing_.dequeue();
        journal_.sounded(bells::bell(cut.bell), cut.at, SoundOutcome::Played,
                         QStringLiteral("cut short by the next bell"));
        return;
    }
    const Playing last = playing_.takeLast();
    const Bell& bell = bells::bell(last.bell);
    if (notifyCode != kFailure) {
        journal_.sounded(bell, last.at, SoundOutcome::Played);
        return;
    }
    // A later command may have cleared the failure before its end came.
    const QString why = player_->status().ok() ? QString() : player_->status().error().description;
    journal_.sounded(bell, last.at, Journal::outcomeOfError(why), why);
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

void notifyTrouble(const JournalEntry& entry) {
    if (!entry.trouble)
        return;
    if (entry.kind == Journal::kSettings) {
        platform::desktopNotice::show(QStringLiteral("belvor"), QStringLiteral("belvor.conf"),
                                      entry.sentence(), false);
        return;
    }
    // Which bell, when and why.
    const QString summary = QStringLiteral("الجرس لم يرن: %1").arg(entry.fields.value(1));
    const QString body = QStringLiteral("%1 — bell %2 (%3): %4")
                             .arg(QLocale().toString(entry.at, QLocale::ShortFormat), entry.fields.value(0),
                                  entry.fields.value(2), entry.fields.value(3));
    platform::desktopNotice::show(QStringLiteral("belvor"), summary, body, true);
}
} // namespace

Journal* programJournal() {
    return theJournal();
}

void startProgramJournal(const QStringList& arguments) {
    static Journal journal([] { return platform::clock().now(); });
    static JournalFile file(stateFolder());
    journal.addSink([](const JournalEntry& entry) {
        QString error;
        if (!file.append(entry, &error)) {
            // Said once: a journal that cannot be written is worth knowing of.
            static bool told = false;
            if (!std::exchange(told, true))
                std::fprintf(stderr, "belvor: the journal cannot be written: %s\n", qPrintable(error));
        }
    });
    journal.addSink(toSystemLog);
    journal.addSink(notifyTrouble);
    theJournal() = &journal;
    journal.started(arguments);
    QObject::connect(platform::program::lifetime(), &platform::program::Lifetime::ending,
                     [] { theJournal()->ended(); });
}

void recordInJournal(ScheduleWindow* window) {
    if (Journal* journal = programJournal())
        new JournalRecorder(window, *journal);
}

} // namespace belvor
