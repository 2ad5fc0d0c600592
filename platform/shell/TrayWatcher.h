#pragma once

#include <QObject>
#include <QTimer>

namespace platform::shell {

// Whether the desktop has a notification area, looked at every two seconds
// while any icon is shown: Qt tells nobody when one appears or goes away.
class TrayWatcher : public QObject {
    Q_OBJECT
public:
    static TrayWatcher& instance();

    bool available() const { return available_; }
    // Icons attach while they exist; the watching stops with the last.
    void attach();
    void detach();

signals:
    void changed(bool available);

private:
    TrayWatcher();
    void poll();

    QTimer timer_;
    int users_ = 0;
    bool available_ = false;
};

} // namespace platform::shell
