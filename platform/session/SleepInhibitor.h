#pragma once

#include "platform/com/Result.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QDBusUnixFileDescriptor;

namespace platform::session {

// The ways a hold on sleep fails, numbered from the session's thousand.
namespace errc {
inline constexpr int NoLoginManager = 3001; // no system bus, or no login manager on it
inline constexpr int InhibitRefused = 3002; // the login manager answered no (its words follow)
} // namespace errc

// A hold on the computer's sleep from the login manager
// (org.freedesktop.login1.Manager.Inhibit, what "sleep:idle", mode "block"):
// while it is held neither a suspend nor the idle timer puts the computer to
// sleep. The hold is a descriptor the manager hands over; closing it lets go,
// and so does the process's end, however it ends. Asked on the system bus
// without waiting for the answer, so a hung bus holds up nothing.
class SleepInhibitor : public QObject {
    Q_OBJECT
public:
    using Answer = std::function<void(const com::Status&)>;

    explicit SleepInhibitor(QObject* parent = nullptr);
    ~SleepInhibitor() override;
    SleepInhibitor(const SleepInhibitor&) = delete;
    SleepInhibitor& operator=(const SleepInhibitor&) = delete;

    // Asks for the hold in the name of `who`, for the reason `why` a person
    // reads in the desktop's list of inhibitors; `answered` is called later on
    // this object's thread: success once held, errc::NoLoginManager or
    // InhibitRefused. A hold held or asked for already is let go first.
    void take(const QString& who, const QString& why, Answer answered);
    // Lets go of the hold, or of the answer still to come.
    void release();
    bool isHeld() const { return hold_ != nullptr; }
    // Asked for and not answered yet.
    bool isAsking() const { return asking_ != 0; }

private:
    // The descriptor the manager handed over; null while nothing is held.
    std::unique_ptr<QDBusUnixFileDescriptor> hold_;
    // Which request an answer belongs to: a release or a later take makes an
    // earlier answer stale.
    quint64 asked_ = 0;
    quint64 asking_ = 0;
};

} // namespace platform::session
