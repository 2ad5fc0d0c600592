#include "platform/toolkit/Program.h"

#include <QCoreApplication>
#include <QPointer>
#include <cstdio>
#include <cstdlib>

namespace platform::program {
namespace {
std::function<void()>& processExit() {
    static std::function<void()> replacement;
    return replacement;
}
std::function<void()>& loopExit() {
    static std::function<void()> replacement;
    return replacement;
}
// Made at the first ask and kept until the process is gone: the end it tells
// of is the last thing that happens.
Lifetime*& made() {
    static Lifetime* lifetime = nullptr;
    return lifetime;
}
} // namespace

Lifetime* lifetime() {
    if (!made())
        made() = new Lifetime;
    // The loop's end is heard from the application object, once there is one.
    static QPointer<QCoreApplication> heard;
    if (QCoreApplication* app = QCoreApplication::instance(); app && heard != app) {
        QObject::connect(app, &QCoreApplication::aboutToQuit, made(), &Lifetime::ending);
        heard = app;
    }
    return made();
}

void end() {
    // Nobody asked for the Lifetime: nobody listens.
    if (Lifetime* lifetime = made())
        emit lifetime->ending();
    if (processExit()) {
        processExit()();
        return;
    }
    // _Exit skips every destructor and handler: nothing of the program runs
    // after this point, which is what "at once" means here.
    std::fflush(nullptr);
    std::_Exit(0);
}

void doEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void lastWindowUnloaded() {
    if (loopExit()) {
        loopExit()();
        return;
    }
    QCoreApplication::exit(0);
}

void setProcessExit(std::function<void()> replacement) {
    processExit() = std::move(replacement);
}

void setLoopExit(std::function<void()> replacement) {
    loopExit() = std::move(replacement);
}

} // namespace platform::program
