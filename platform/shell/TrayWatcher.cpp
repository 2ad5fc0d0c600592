#include "platform/shell/TrayWatcher.h"

#include <QSystemTrayIcon>

namespace platform::shell {

TrayWatcher& TrayWatcher::instance() {
    static auto* watcher = new TrayWatcher; // outlives every icon
    return *watcher;
}

TrayWatcher::TrayWatcher() {
    timer_.setInterval(2000);
    connect(&timer_, &QTimer::timeout, this, &TrayWatcher::poll);
}

void TrayWatcher::attach() {
    if (users_++ == 0) {
        available_ = QSystemTrayIcon::isSystemTrayAvailable();
        timer_.start();
    }
}

void TrayWatcher::detach() {
    if (--users_ == 0)
        timer_.stop();
}

void TrayWatcher::poll() {
    const bool now = QSystemTrayIcon::isSystemTrayAvailable();
    if (now != available_) {
        available_ = now;
        emit changed(now);
    }
}

} // namespace platform::shell
