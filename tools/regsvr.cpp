// belvor-regsvr: registers a component library in the class registry, or
// with -u removes its registration.
//   belvor-regsvr [-u] <library>
#include "platform/com/Components.h"
#include "platform/com/Registry.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    // Takes out each -u wherever it stands, so "-u lib" and "lib -u" mean the same and one
    // argument must remain.
    const bool unregister = args.removeAll(QStringLiteral("-u")) > 0;
    QTextStream err(stderr);
    QTextStream out(stdout);
    // With -u gone, a leading dash can only be an unknown option, which ends with status 2 like a
    // wrong count.
    if (args.size() != 1 || args.front().startsWith(u'-')) {
        err << "usage: belvor-regsvr [-u] <library>\n";
        return 2;
    }
    // The registration outlasts this run and its current folder, so a relative path is made
    // absolute first.
    const QString library = QFileInfo(args.front()).absoluteFilePath();
    const platform::com::Status done =
        unregister ? platform::com::unregisterLibrary(library) : platform::com::registerLibrary(library);
    if (!done) {
        err << "belvor-regsvr: " << done.error().description << "\n";
        return 1;
    }
    out << (unregister ? "unregistered " : "registered ") << library << " in "
        << platform::com::registry::writablePath() << "\n";
    return 0;
}
