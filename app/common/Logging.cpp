/*
 * Defines the logging categories, each quiet below warning level until rules enable more.
 */
#include "app/common/Logging.h"

namespace belvor::log {
Q_LOGGING_CATEGORY(startup, "belvor.startup", QtWarningMsg)
Q_LOGGING_CATEGORY(store, "belvor.store", QtWarningMsg)
Q_LOGGING_CATEGORY(journal, "belvor.journal", QtWarningMsg)
} // namespace belvor::log
