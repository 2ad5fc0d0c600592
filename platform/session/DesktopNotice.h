#pragma once

#include <QString>

// A desktop notification through the freedesktop notification service
// (org.freedesktop.Notifications on the session bus). The call is sent
// without waiting for an answer, so a missing or hung service holds up
// nothing; where no such service runs, nothing is shown.
namespace platform::desktopNotice {

// False when there is no session bus to send it on.
bool show(const QString& appName, const QString& summary, const QString& body, bool urgent);

} // namespace platform::desktopNotice
