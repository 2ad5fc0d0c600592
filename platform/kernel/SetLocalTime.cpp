#include "platform/kernel/SetLocalTime.h"

#include "platform/kernel/Logging.h"
#include "platform/kernel/TimeSetting.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace platform {
namespace timeSetting {
namespace {
// Long enough for the user to answer an administrator's password prompt.
constexpr int kReplyTimeoutMs = 120000;

// Errors that say the service is not there at all, rather than that it said no.
bool meansUnavailable(const QString& error) {
    return error == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
           error == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner") ||
           error == QLatin1String("org.freedesktop.DBus.Error.Disconnected") ||
           error == QLatin1String("org.freedesktop.DBus.Error.NoServer") ||
           error.startsWith(QLatin1String("org.freedesktop.DBus.Error.Spawn.")) ||
           error.startsWith(QLatin1String("org.freedesktop.systemd1."));
}

// Delivers from the event loop, so that no answer comes from inside the call
// that asked.
template <typename Done, typename Value> void later(Done done, Value value) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [done = std::move(done), value] { done(value); }, Qt::QueuedConnection);
}
} // namespace

void setThroughTimedated(const QDBusConnection& bus, std::int64_t usecUtc,
                         std::function<void(com::Status)> done) {
    if (!bus.isConnected()) {
        later(std::move(done),
              com::Status(com::Error{com::errc::CantCreateObject, QStringLiteral("no system bus")}));
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.timedate1"), QStringLiteral("/org/freedesktop/timedate1"),
        QStringLiteral("org.freedesktop.timedate1"), QStringLiteral("SetTime"));
    // An absolute time, and the user may be asked to authorise it.
    call << qint64{usecUtc} << false << true;
    call.setInteractiveAuthorizationAllowed(true);
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kReplyTimeoutMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [done = std::move(done)](QDBusPendingCallWatcher* answered) {
                         answered->deleteLater();
                         if (!answered->isError())
                             return done({});
                         const QDBusError error = answered->error();
                         const QString words = QStringLiteral("%1: %2").arg(error.name(), error.message());
                         done(com::Error{meansUnavailable(error.name()) ? com::errc::CantCreateObject
                                                                        : com::errc::PermissionDenied,
                                         words});
                     });
}

com::Status setThroughClock(std::int64_t usecUtc) {
    std::int64_t seconds = usecUtc / 1000000;
    std::int64_t micros = usecUtc % 1000000;
    if (micros < 0) {
        micros += 1000000;
        --seconds;
    }
    timespec at{};
    at.tv_sec = static_cast<std::time_t>(seconds);
    at.tv_nsec = static_cast<long>(micros * 1000);
    if (clock_settime(CLOCK_REALTIME, &at) != 0)
        return com::Error{com::errc::PermissionDenied, QString::fromLocal8Bit(std::strerror(errno))};
    return {};
}

} // namespace timeSetting

void SetLocalTime(const SYSTEMTIME* time, std::function<void(int)> done) {
    const auto usec = time ? timeSetting::utcMicroseconds(*time) : std::nullopt;
    if (!usec) {
        timeSetting::later(std::move(done), 0);
        return;
    }
    // The stand-in answers as the system call it stands for: non-zero or 0,
    // nothing more.
    timeSetting::setThroughTimedated(QDBusConnection::systemBus(), *usec,
                                     [usec = *usec, done = std::move(done)](const com::Status& asked) {
                                         qCDebug(log::clock) << "the time service answered" << asked.ok();
                                         if (asked.ok() || asked.number() != com::errc::CantCreateObject)
                                             return done(asked.ok() ? 1 : 0);
                                         // No time service on this system: the kernel's clock is set
                                         // directly, which it allows only to a user with the right to do so.
                                         done(timeSetting::setThroughClock(usec).ok() ? 1 : 0);
                                     });
}

} // namespace platform
