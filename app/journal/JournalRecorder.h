#pragma once

#include "app/journal/Journal.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQueue>

namespace platform {
class MultimediaControl;
}

namespace belvor {

class ScheduleWindow;

// Records what a schedule window does in a journal: each arming, each bell
// time changed (when the field's editing ends, old and new text), and each
// sounding with what the player reported. The window is only watched: its
// behaviour does not change. Goes with the window.
class JournalRecorder : public QObject {
    Q_OBJECT
public:
    JournalRecorder(ScheduleWindow* window, Journal& journal);

    // Armings made while this is set are recorded as unattended.
    void setUnattended(bool unattended) { unattended_ = unattended; }

private:
    void bellSounded(int bell);
    void soundingDone(int notifyCode);
    void fieldEdited(int bell);

    ScheduleWindow* window_;
    Journal& journal_;
    bool unattended_ = false;
    // The window's own player, when the checks sound on it.
    QPointer<platform::MultimediaControl> player_;
    // Bells whose sounding is under way, oldest first, with when they sounded.
    struct Playing {
        int bell;
        QDateTime at;
    };
    QQueue<Playing> playing_;
    QHash<int, QString> times_;
};

// The program's journal, once startProgramJournal has run; nullptr before.
Journal* programJournal();

// Starts the program's journal: the file under the user's state folder, the
// system log and, for a bell that could not sound, a desktop notification.
// Records the start, and the end however the program ends.
void startProgramJournal(const QStringList& arguments);

// Records `window` in the program's journal, if it has one.
void recordInJournal(ScheduleWindow* window);

} // namespace belvor
