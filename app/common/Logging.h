#pragma once

#include <QLoggingCategory>

// The program's logging categories. Warnings are what a user must see and
// reach the standard error as "belvor.<part>: ..."; the rest is quiet unless
// QT_LOGGING_RULES asks, for example "belvor.*.info=true". Platform services
// have theirs in platform/kernel/Logging.h.
namespace belvor::log {
Q_DECLARE_LOGGING_CATEGORY(startup) // belvor.startup: the command line, the one running copy
Q_DECLARE_LOGGING_CATEGORY(store)   // belvor.store: the shared timetable and its waiting edits
Q_DECLARE_LOGGING_CATEGORY(journal) // belvor.journal: the journal's file
} // namespace belvor::log
