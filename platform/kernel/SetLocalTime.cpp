#include "platform/kernel/SetLocalTime.h"

#include "platform/kernel/TimeSetting.h"

#include <QDBusConnection>
#include <QDBusMessage>

#include <ctime>

namespace platform {
namespace timeSetting {
namespace {
// Long enough for the user to answer an administrator's password prompt; the
// dialog that asked waits for the answer.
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
} // namespace

Outcome setThroughTimedated(const QDBusConnection& bus, std::int64_t usecUtc) {
    if (!bus.isConnected())
        return Outcome::Unavailable;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.timedate1"), QStringLiteral("/org/freedesktop/timedate1"),
        QStringLiteral("org.freedesktop.timedate1"), QStringLiteral("SetTime"));
    // An absolute time, and the user may be asked to authorise it.
    call << qint64{usecUtc} << false << true;
    call.setInteractiveAuthorizationAllowed(true);
    const QDBusMessage reply = bus.call(call, QDBus::Block, kReplyTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return Outcome::Set;
    return meansUnavailable(reply.errorName()) ? Outcome::Unavailable : Outcome::Refused;
}

bool setThroughClock(std::int64_t usecUtc) {
    std::int64_t seconds = usecUtc / 1000000;
    std::int64_t micros = usecUtc % 1000000;
    if (micros < 0) {
        micros += 1000000;
        --seconds;
    }
    timespec at{};
    at.tv_sec = static_cast<std::time_t>(seconds);
    at.tv_nsec = static_cast<long>(micros * 1000);
    return clock_settime(CLOCK_REALTIME, &at) == 0;
}

} // namespace timeSetting

int SetLocalTime(const SYSTEMTIME* time) {
    if (!time)
        return 0;
    const auto usec = timeSetting::utcMicroseconds(*time);
    if (!usec)
        return 0;
    switch (timeSetting::setThroughTimedated(QDBusConnection::systemBus(), *usec)) {
    case timeSetting::Outcome::Set:
        return 1;
    case timeSetting::Outcome::Refused:
        return 0;
    case timeSetting::Outcome::Unavailable:
        break;
    }
    // No time service on this system: the kernel's clock is set directly,
    // which it allows only to a user with the right to do so.
    return timeSetting::setThroughClock(*usec) ? 1 : 0;
}

} // namespace platform
