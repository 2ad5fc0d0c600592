#pragma once

#include "app/store/PendingEdits.h"
#include "app/store/PendingSoundings.h"
#include "app/store/ServerStore.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QThread>
#include <functional>

namespace platform {
class UiTimer;
}

namespace belvor {

class BellCore;
class Journal;
struct JournalEntry;

namespace store {

class SyncWorker;

// Shares the bells' timetables through a PostgreSQL server. The store file
// stays what the bells ring from: an edit typed here goes to the file at once
// (the data controls do that) and then to the server; a time edited elsewhere
// is shown in the bell's field, and so written into the file, also while the
// window is hidden, and journalled here with the computer it was typed on.
// A field being typed into keeps its text and takes the server's on leaving
// it, unless it was changed meanwhile. While the server cannot be used, edits
// wait in a file beside the store and the data bars say since when; once it
// is back they go up, the later edit of a bell winning, the other kept in the
// journal.
//
// The school sees every bell through it too: each sounding this computer
// journals goes to the server's record (waiting in a file of its own while
// the server cannot be used), and on every minute tick the bells already
// have, the computer marks itself alive there with the bells it has armed and
// looks at the school's day: a bell that another computer could not sound,
// or missed though armed for it, is journalled and shown as a desktop
// notification, once. Goes with the bells.
class SharedStore : public QObject {
    Q_OBJECT
public:
    struct Options {
        QString server;
        // The file of edits not yet on the server.
        QString pendingPath;
        // This computer's name in the edit times.
        QString computer;
        int retryMs = 3000;
        // The time an edit is stamped with; the program's clock when empty.
        std::function<QDateTime()> now;
        // The file of soundings not yet on the server; "db_taim.mdb.soundings"
        // beside the pending edits when empty. Initialised, so that the
        // options written before it need not name it.
        QString soundingsPath = {};
    };

    SharedStore(BellCore* bells, Options options, Journal* journal);
    ~SharedStore() override;

    bool isOnline() const { return online_; }
    // Since when the server could not be used; invalid while online.
    QDateTime offlineSince() const { return offlineSince_; }
    const PendingEdits& pending() const { return pending_; }
    const PendingSoundings& pendingSoundings() const { return soundings_; }
    // Another minute timer in step with the bells' checks (the unattended
    // bells' look at the day) that the alive marks ride too, so that they go
    // on after the day's last bell; for every shared store there is.
    static void rideAlso(platform::UiTimer* timer);
    // What the data bars say about the server; empty while all is well.
    QString remark() const { return remark_; }

signals:
    void onlineChanged(bool online);
    // A time from the server reached the bell's field; or it is held back
    // while the field is being typed into.
    void shown(int bell);
    void held(int bell);
    // The server took the bell's edit, or kept a later one.
    void settled(int bell);
    // A sounding of this computer reached the server's record.
    void recorded(int bell);
    // The school's day as read after this computer's alive mark.
    void schoolSeen(const belvor::SchoolRecord& record);
    // Another computer failed or missed a bell: journalled and told.
    void witnessed(const QString& computer, int bell);

private:
    void edited(int bell);
    void editingStarted(int bell);
    void editingEnded(int bell);
    void wentOnline();
    void wentOffline(const QString& why, bool reachable);
    void serverCell(const Cell& cell);
    void pushed(const Edit& edit, const PushOutcome& outcome);
    void show(const Cell& cell);
    void setRemark(const QString& brief, const QString& detail);
    QDateTime now() const;
    void journalled(const JournalEntry& entry);
    void record(const SchoolSounding& sounding);
    void soundingRecorded(const SchoolSounding& sounding);
    void recordRefused(const QString& why);
    // Follows the bells' checks, so that the mark rides their tick.
    void followTicks();
    void ticked();
    void markAlive();
    void school(const SchoolRecord& record, const QDateTime& at);

    BellCore* bells_;
    Options options_;
    Journal* journal_;
    PendingEdits pending_;
    QThread thread_;
    SyncWorker* worker_;
    bool online_ = false;
    QDateTime offlineSince_;
    QString remark_;
    // The field that has the focus, times that came while their field had
    // it, and the fields typed into since they took it.
    int focused_ = 0;
    QHash<int, Cell> heldBack_;
    QHash<int, bool> typed_;
    // The edit time of each bell's server value as last seen here.
    QHash<int, QDateTime> seen_;
    // Each bell's time as this computer last had it in common with the
    // server or its own store, before any edit still waiting to go up: its
    // store's at start, then each time shown here or taken from here.
    QHash<int, QString> had_;
    PendingSoundings soundings_;
    // The minute of a bell that sounds late, told just before its sounding.
    QHash<int, QString> lateMinute_;
    bool markQueued_ = false;
    // The minute of the last alive mark.
    QDateTime marked_;
    // The other computers' bells already told, and the server's refusals
    // already logged.
    QSet<QString> told_;
    QSet<QString> refused_;
};

// Shares the bells' store when the settings file names a server; tells the
// setting's problems on the standard error and in the journal.
void shareStore(BellCore* bells, Journal* journal);

} // namespace store
} // namespace belvor
