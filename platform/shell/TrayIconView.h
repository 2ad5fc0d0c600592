#pragma once

#include <QIcon>
#include <QList>
#include <QObject>
#include <QRect>
#include <QSystemTrayIcon>
#include <memory>

namespace platform::shell {

// The mouse messages that one activation of a tray icon stands for. Qt reports
// a left press as Trigger, the second press of a left double click as
// DoubleClick, a right press as Context and a middle press as MiddleClick, and
// no releases: each becomes the press (or double click) and its release, in
// the order in which the notification area sends them.
QList<quint32> mouseMessagesOf(QSystemTrayIcon::ActivationReason reason);

class StandInWindow;

// How one icon is shown: in the desktop's notification area when it has one,
// otherwise in a stand-in window; it follows the notification area as it
// comes and goes. Mouse actions come out as the notification area's mouse
// messages, in the order in which that sends them.
class TrayIconView : public QObject {
    Q_OBJECT
public:
    explicit TrayIconView(int slot);
    ~TrayIconView() override;

    // A null icon shows an empty place.
    void set(const QIcon& icon, const QString& tip);
    bool inTray() const { return tray_ != nullptr; }
    QRect geometry() const;

signals:
    void mouseMessage(quint32 message);

private:
    void place(bool inTray);
    QIcon shownIcon() const;

    int slot_;
    QIcon icon_;
    QString tip_;
    std::unique_ptr<QSystemTrayIcon> tray_;
    std::unique_ptr<StandInWindow> standIn_;
};

} // namespace platform::shell
