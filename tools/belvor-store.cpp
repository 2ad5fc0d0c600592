// belvor-store: sets up the tables of a timetable shared through a
// PostgreSQL server, and uploads a computer's store to them.
#include "app/store/SetUpCommand.h"
#include "belvor/Version.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {
// What --help prints; the manual page belvor-store(1) states the same.
const char* const kHelp = "Usage: belvor-store [--server=SERVER] [--store=FILE] init [--push]\n"
                          "       belvor-store [--server=SERVER] [--store=FILE] push\n"
                          "Sets up a school's PostgreSQL server for a timetable the bell computers share.\n"
                          "\n"
                          "Commands:\n"
                          "  init                   create the tables of the two timetables and of the edit\n"
                          "                         times, unless they are there already.\n"
                          "  init --push            that, then upload the store's times.\n"
                          "  push                   upload the store's times to the tables already there.\n"
                          "\n"
                          "Options:\n"
                          "  --server=SERVER        the server, as libpq takes it (a connection string, a\n"
                          "                         postgresql:// URI or service=NAME); without it, the\n"
                          "                         [store] server of belvor.conf.\n"
                          "  --store=FILE           the store to upload; db_taim.mdb in the current folder\n"
                          "                         if omitted.\n"
                          "  --version              print the version and end.\n"
                          "  -h, --help             print this help and end.\n"
                          "\n"
                          "Exit status: 0 done, 1 failed, 2 a wrong command line.\n";
} // namespace

// Answers help and version itself and leaves everything else, wrong command lines included, to
// runSetUpCommand. The exit status of that function becomes the program's own.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    // Qt builds the standard configuration and data paths from this name, so it is "belvor" and
    // not the name of the tool.
    QCoreApplication::setApplicationName(QStringLiteral("belvor"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    // The application object has to exist before arguments() is asked; mid(1) drops the program's
    // own name.
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    // Looked for anywhere in the line and before any command runs, so "push --help" prints the
    // help and uploads nothing. With --help and --version together, help wins.
    if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"))) {
        out << kHelp;
        return 0;
    }
    if (arguments.contains(QStringLiteral("--version"))) {
        out << "belvor-store " << belvor::kVersion << "\n";
        return 0;
    }
    // Both streams are handed over by reference and write out what they still hold when they are
    // destroyed at the end of main.
    return belvor::store::runSetUpCommand(arguments, out, err);
}
