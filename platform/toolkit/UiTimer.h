#pragma once

#include <QObject>
#include <QTimer>

namespace platform {

// A user-interface timer: an interval in milliseconds and an enabled switch.
// The first tick comes one interval after enabling; ticks come no sooner than
// one interval apart and are not queued when late.
class UiTimer : public QObject {
    Q_OBJECT
public:
    // The largest interval the timer takes, as on the platform it stands for.
    static constexpr int kMaxInterval = 65535;

    explicit UiTimer(QObject* parent = nullptr, const QString& name = {});

    int interval() const { return interval_; }
    // Refuses (returns false, changes nothing) an interval outside 0..65535.
    // An interval of 0 keeps the timer from ticking while it stays enabled.
    bool setInterval(int ms);

    bool isEnabled() const { return enabled_; }
    // Enabling an enabled timer leaves its phase as it is.
    void setEnabled(bool enabled);

signals:
    void tick();

private:
    void restart();

    QTimer timer_;
    int interval_ = 0;
    bool enabled_ = false;
};

} // namespace platform
