// belvor-store: sets up the tables of a timetable shared through a
// PostgreSQL server, and uploads a computer's store to them.
#include "app/store/SetUpCommand.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("belvor"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    return belvor::store::runSetUpCommand(QCoreApplication::arguments().mid(1), out, err);
}
