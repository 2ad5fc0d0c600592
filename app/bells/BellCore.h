#pragma once

#include "app/bells/BellChecks.h"
#include "app/bells/BellTable.h"
#include "app/bells/SoundOutcome.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QString>
#include <array>
#include <functional>

class QLineEdit;

namespace platform {
class MultimediaControl;
namespace mci {
class Player;
}
} // namespace platform

namespace belvor {

// Who armed a timetable: somebody pressing Run, or the program left alone.
enum class Arming { ByUser, Unattended };

// The bells themselves, apart from any window: the 26 bell checks, arming,
// disarming and silencing a timetable, what each sounding reported, and the
// times the checks compare. The schedule window is its view: the time fields
// Text1 to Text26 are what the checks compare (a time typed or stored is the
// field's text), and Run arms through run(). The unattended mode, the journal
// and the shared timetable talk to this, never to the window's controls.
//
// Made by the schedule window after its fields, on it, so that it and its
// checks (Timer1 to Timer26, children of the window) go with the window.
class BellCore : public QObject {
    Q_OBJECT
public:
    using Fields = std::array<QLineEdit*, bells::kCount>;

    // `fields` are Text1 to Text26 by bell number; `ownPlayer` is the
    // window's player jjj, the one the checks sound on unless a test sets
    // another.
    BellCore(QWidget* window, const Fields& fields, platform::MultimediaControl* ownPlayer);

    // Run for a timetable: tells the view (running), which hides the window
    // and shows the icon, then arms the timetable.
    void run(Timetable timetable, Arming how = Arming::ByUser);
    // Arms the checks of a timetable (see BellChecks::arm).
    void arm(Timetable timetable, Arming how = Arming::ByUser);
    // Disarms every check of a timetable for the day; `why` is told on.
    void silence(Timetable timetable, const QString& why);
    // Timer1 to Timer26.
    platform::UiTimer* timer(int bell) const { return checks_.timer(bell); }

    // The bell's time as the checks compare it: its field's text.
    QString time(int bell) const;
    // A time from elsewhere (the server) shown in the bell's field, and so
    // written to the store; nothing happens when the field has it already.
    void showTime(int bell, const QString& value);
    // Words for the data bars about the store's other side (the server);
    // empty words take the remark away.
    void setStoreRemark(const QString& brief, const QString& detail);
    // The armed bells whose time can never ring (BellChecks::canRing); an
    // empty field is a bell not used, and not among them.
    QList<int> unringable() const;

    // What the bells need of the store behind the fields (the view gives it):
    // whether it holds a bell's time as the field shows it, and to write what
    // waits now, waiting up to the milliseconds given for a file that another
    // program holds. A time's change is told (timeChanged) only once the store
    // holds it; what waits is written at the latest when the field is left, at
    // Run and at the end.
    struct Store {
        std::function<bool(int bell)> holds;
        std::function<void(int patienceMs)> writeWaiting;
    };
    void setStore(Store store) { store_ = std::move(store); }
    // The view tells: the store took what the field shows now.
    void timeStored(const QObject* field);
    // The view tells: the fields show what the store holds (opened, refreshed);
    // those are the times a later edit changes.
    void timesRead();
    // The program or the window ends: writes what waits, waiting a little
    // longer than a keystroke would, and tells every edit not told yet, also
    // one whose field still has the keyboard (timeChanged, or timeUnsaved when
    // the store still refuses it).
    void finish();
    // How long a field left and Run wait for a locked store, and how long
    // the end does, in milliseconds.
    static constexpr int kQuickPatienceMs = 5;
    static constexpr int kEndingPatienceMs = 500;

    // The player the checks sound on: the window's own, unless a test put
    // another in.
    platform::mci::Player& player() const;
    // Seam: the player the checks sound on; nullptr puts the window's own back.
    void setPlayer(platform::mci::Player* player);

signals:
    // The view does what Run does to the windows; the arming follows.
    void running(Timetable timetable);
    void armed(Timetable timetable, bool unattended);
    void silenced(Timetable timetable, const QString& why);
    // A bell's check gave the player its commands.
    void sounded(int bell);
    // What that sounding came to, once its end is known. `at` is when it
    // sounded; `sink` what the sound server told of where it went and how it
    // played (unknown for a stand-in player or a sound that never got there).
    void reported(int bell, const QDateTime& at, SoundOutcome outcome, const QString& detail,
                  const platform::mci::SinkFacts& sink);
    // A key changed a bell's time (the field's text, not yet left).
    void typed(int bell);
    // A bell's time after its field's editing ended, when it differs from the
    // time before.
    void timeChanged(int bell, const QString& before, const QString& after);
    // At the end, a bell's time that the store still refused: it keeps
    // `before`, the field showed `after`.
    void timeUnsaved(int bell, const QString& before, const QString& after);
    // The bell's field took or lost the keyboard focus.
    void editingStarted(int bell);
    void editingEnded(int bell);
    // Words for the data bars: the store's remark, and the armed bells whose
    // time can never ring.
    void storeRemarked(const QString& brief, const QString& detail);
    // A bell's check found its minute passed: sounded `seconds` after that
    // minute ended, or missed, when that was too long ago.
    void soundedLate(int bell, const QString& minute, qint64 seconds);
    void missed(int bell, const QString& minute, qint64 seconds);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void bellSounded(int bell);
    void soundingDone(int notifyCode);
    void editingFinished(int bell);
    // Tells the bell's change if there is one and the store holds it.
    void record(int bell);
    void writeWaiting(int patienceMs) const;
    int bellOf(const QObject* field) const;
    // Tells the data bars the remarks again when the unringable bells change.
    void remark();

    std::array<QPointer<QLineEdit>, bells::kCount> fields_;
    QPointer<platform::MultimediaControl> own_;
    platform::mci::Player* player_;
    BellChecks checks_;
    // Bells whose sounding on the own player is under way, oldest first.
    struct Playing {
        int bell;
        QDateTime at;
    };
    QQueue<Playing> playing_;
    // Each bell's time as last told (or read from the store).
    std::array<QString, bells::kCount> times_;
    QString storeBrief_, storeDetail_;
    QList<int> unringable_;
    // Bells whose editing ended with a change that the store did not hold
    // yet: told once it does.
    std::array<bool, bells::kCount> untold_{};
    // The text each bell was last told unsaved with at the end.
    std::array<QString, bells::kCount> unsavedTold_;
    Store store_;
};

} // namespace belvor
