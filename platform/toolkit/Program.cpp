#include "platform/toolkit/Program.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <utility>
#include <xcb/xcb.h>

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

// Where the signal handler writes a byte for each signal: the event loop
// reads it from the other end and ends the program there, where everything
// may run, rather than in the handler, where almost nothing may.
int signalWriteEnd = -1; // NOLINT(cppcoreguidelines-avoid-non-const-global-variables): read by the handler

extern "C" void onSessionSignal(int number) {
    const int saved = errno;
    const char byte = number == SIGHUP ? 'h' : 't';
    [[maybe_unused]] const ssize_t written = ::write(signalWriteEnd, &byte, 1);
    errno = saved;
}

void finish(Cause cause) {
    // Nobody asked for the Lifetime: nobody listens.
    if (Lifetime* lifetime = made())
        lifetime->end(cause);
    if (processExit()) {
        processExit()();
        return;
    }
    // _Exit skips every destructor and handler: nothing of the program runs
    // after this point, which is what "at once" means here.
    std::fflush(nullptr);
    std::_Exit(0);
}

// The toolkit's X11 connection is broken: the toolkit then says so and exits.
bool displayBroken() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    return connection && xcb_connection_has_error(connection) != 0;
}

// At exit(): the process goes without the event loop having ended, when the
// toolkit exits on a broken display connection (Qt's xcb and Xlib paths both
// call exit(1)), or a library gives up.
void onExit() {
    Lifetime* lifetime = made();
    if (lifetime && lifetime->cause() == Cause::Running)
        lifetime->end(displayBroken() ? Cause::DisplayLost : Cause::Exited);
}
} // namespace

void Lifetime::end(Cause cause) {
    cause_ = cause;
    emit ending();
    emit ended();
}

Lifetime* lifetime() {
    if (!made())
        made() = new Lifetime;
    // The loop's end is heard from the application object, once there is one.
    static QPointer<QCoreApplication> heard;
    if (QCoreApplication* app = QCoreApplication::instance(); app && heard != app) {
        QObject::connect(app, &QCoreApplication::aboutToQuit, made(), [] { made()->end(Cause::LoopEnded); });
        heard = app;
    }
    return made();
}

void end() {
    finish(Cause::Asked);
}

void endWithSession() {
    static bool done = false;
    if (std::exchange(done, true))
        return;
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
        signalWriteEnd = ends[1];
        auto* notifier = new QSocketNotifier(ends[0], QSocketNotifier::Read, lifetime());
        QObject::connect(notifier, &QSocketNotifier::activated, lifetime(), [reading = ends[0]] {
            char byte = 0;
            if (::read(reading, &byte, 1) == 1)
                finish(byte == 'h' ? Cause::HungUp : Cause::Terminated);
        });
        struct sigaction action {};
        action.sa_handler = onSessionSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (const int number : {SIGTERM, SIGHUP})
            ::sigaction(number, &action, nullptr);
    }
    // Without a pipe (no descriptor left) the signals keep their default:
    // the program ends unrecorded, as it did. The exit handler is registered
    // once the loop runs, after what the listeners of ending made at the
    // start (the journal's file): handlers and static objects go in the
    // reverse order of their making, so those are still there when it runs.
    QTimer::singleShot(0, lifetime(), [] { std::atexit(onExit); });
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
