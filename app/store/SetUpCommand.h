#pragma once

#include <QStringList>

class QTextStream;

namespace belvor::store {

// belvor-store, the set-up of a school's server:
//   belvor-store [--server=SERVER] [--store=FILE] init [--push]
//   belvor-store [--server=SERVER] [--store=FILE] push
//   belvor-store [--server=SERVER] grant ROLE
// init creates the two timetables' tables (with the table of edit times and
// the school's record) and, with --push, uploads this computer's store; push
// uploads it to tables already there, where every copy running shows it;
// grant gives the bell computers' ROLE its rights (ServerStore::grant).
// SERVER as libpq takes it, else the [store] server of the settings file; FILE defaults to the
// store in the working folder. Gives the exit code: 0 done, 1 failed, 2 a
// wrong command line.
int runSetUpCommand(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace belvor::store
