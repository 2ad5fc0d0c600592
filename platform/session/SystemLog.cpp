#include "platform/session/SystemLog.h"

#include <syslog.h>

namespace platform::systemLog {

void write(Level level, const QString& message) {
    static const bool opened = [] {
        // The identity must outlive every later call: a literal does.
        openlog("belvor", LOG_PID, LOG_USER);
        return true;
    }();
    (void)opened;
    const QByteArray text = message.toUtf8();
    syslog(level == Level::Warning ? LOG_WARNING : LOG_INFO, "%s", text.constData());
}

} // namespace platform::systemLog
