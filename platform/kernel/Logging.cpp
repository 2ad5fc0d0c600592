/*
 * Defines the platform's logging category functions, pairing each with the name that rules match
 * and a threshold of warnings.
 */
#include "platform/kernel/Logging.h"

namespace platform::log {
Q_LOGGING_CATEGORY(tray, "belvor.tray", QtWarningMsg)
Q_LOGGING_CATEGORY(sound, "belvor.sound", QtWarningMsg)
Q_LOGGING_CATEGORY(server, "belvor.server", QtWarningMsg)
Q_LOGGING_CATEGORY(com, "belvor.com", QtWarningMsg)
Q_LOGGING_CATEGORY(data, "belvor.data", QtWarningMsg)
Q_LOGGING_CATEGORY(clock, "belvor.clock", QtWarningMsg)
} // namespace platform::log
