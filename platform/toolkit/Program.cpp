#include "platform/toolkit/Program.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

namespace platform::program {
namespace {
std::function<void()>& endHook() {
    static std::function<void()> hook;
    return hook;
}
std::function<void()>& lastWindowHook() {
    static std::function<void()> hook;
    return hook;
}
} // namespace

void end() {
    if (endHook()) {
        endHook()();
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
    if (lastWindowHook()) {
        lastWindowHook()();
        return;
    }
    QCoreApplication::exit(0);
}

void setEndHook(std::function<void()> hook) {
    endHook() = std::move(hook);
}

void setLastWindowHook(std::function<void()> hook) {
    lastWindowHook() = std::move(hook);
}

} // namespace platform::program
