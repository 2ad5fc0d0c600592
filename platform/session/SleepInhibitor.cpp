/*
 * Keeps one hold on the computer's sleep, asked of the login manager by an asynchronous bus call.
 * take() lets go of what was there, then marks the new request by its number in asking_, and a
 * reply counts while that number still stands. A valid descriptor from the reply goes into hold_,
 * and resetting hold_ is what ends the hold. A missing system bus takes the same late, numbered
 * path as a reply, so callers see one order of events.
 */
#include "platform/session/SleepInhibitor.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>

namespace platform::session {

namespace {
const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kInterface = QStringLiteral("org.freedesktop.login1.Manager");

// Errors that mean nobody answered, rather than that the manager said no.
bool nobodyThere(QDBusError::ErrorType type) {
    return type == QDBusError::ServiceUnknown || type == QDBusError::NoReply ||
           type == QDBusError::Disconnected || type == QDBusError::NoServer || type == QDBusError::Timeout ||
           type == QDBusError::UnknownObject || type == QDBusError::UnknownInterface ||
           type == QDBusError::UnknownMethod;
}
} // namespace

SleepInhibitor::SleepInhibitor(QObject* parent) : QObject(parent) {}

SleepInhibitor::~SleepInhibitor() {
    release();
}

void SleepInhibitor::take(const QString& who, const QString& why, Answer answered) {
    release();
    const quint64 request = ++asked_;
    // Zero means nothing is asked, so numbers start at 1. If take() runs twice before a reply,
    // asking_ goes 1, 0, 2; reply 1 then finds 2 and is dropped without calling its `answered`.
    asking_ = request;
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        const com::Error error{errc::NoLoginManager,
                               QStringLiteral("no system bus: %1").arg(bus.lastError().message())};
        // Answered later all the same, as a caller of take() expects.
        QMetaObject::invokeMethod(
            this,
            [this, request, error, answered = std::move(answered)] {
                if (asking_ != request)
                    return;
                asking_ = 0;
                if (answered)
                    answered(error);
            },
            Qt::QueuedConnection);
        return;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Inhibit"));
    call << QStringLiteral("sleep:idle") << who << why << QStringLiteral("block");
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(
        watcher, &QDBusPendingCallWatcher::finished, this,
        [this, request, answered = std::move(answered)](QDBusPendingCallWatcher* finished) {
            finished->deleteLater();
            if (asking_ != request)
                return; // let go of before it came: its descriptor closes with the reply
            // Cleared before `answered` runs, so the callback sees isAsking() false and may itself
            // call take() again.
            asking_ = 0;
            const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *finished;
            com::Status status;
            if (reply.isError()) {
                const QDBusError error = reply.error();
                status = com::Error{nobodyThere(error.type()) ? errc::NoLoginManager : errc::InhibitRefused,
                                    QStringLiteral("%1: %2").arg(error.name(), error.message())};
            } else if (!reply.value().isValid()) {
                status = com::Error{errc::InhibitRefused, QStringLiteral("the login manager sent no hold")};
            } else {
                // The copy shares the descriptor with the reply and keeps it open once the reply
                // is gone. It is stored before `answered` runs, so isHeld() is already true there.
                hold_ = std::make_unique<QDBusUnixFileDescriptor>(reply.value());
            }
            if (answered)
                answered(status);
        });
}

void SleepInhibitor::release() {
    asking_ = 0;
    // The last copy of the descriptor closes with it: the manager lets go.
    hold_.reset();
}

} // namespace platform::session
