#pragma once

#include <QStringList>

class QTextStream;

namespace belvor::store {

// belvor-store, the set-up of a school's server:
//   belvor-store [--server=SERVER] [--store=FILE] init [--push]
//   belvor-store [--server=SERVER] [--store=FILE] push
// init creates the two timetables' tables (and the table of edit times) and,
// with --push, uploads this computer's store; push uploads it to tables
// already there, where every copy running shows it. SERVER as libpq takes
// it, else the [store] server of the settings file; FILE defaults to the
// store in the working folder. Gives the exit code: 0 done, 1 failed, 2 a
// wrong command line.
int runSetUpCommand(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace belvor::store
