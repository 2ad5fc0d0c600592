#pragma once

#include <QIcon>
#include <QList>
#include <QMenu>
#include <QObject>
#include <QRect>
#include <QSystemTrayIcon>
#include <memory>

namespace platform::shell {

// How a notification area talks to its icons.
enum class TrayKind {
    XEmbed,         // reports the mouse buttons on the icon
    StatusNotifier, // reports Activate, SecondaryActivate and ContextMenu, and
                    // shows the item's menu itself when the item exports one
};

// The mouse messages that one activation of a tray icon stands for.
// XEmbed: Qt reports a left press as Trigger, the second press of a left
// double click as DoubleClick, a right press as Context and a middle press as
// MiddleClick, and no releases: each becomes the press (or double click) and
// its release, in the order in which the notification area sends them.
// StatusNotifier: Trigger is Activate, the desktop's way to open the program,
// which a control's host answers on a double click: it becomes a whole left
// double click, both clicks' messages included.
QList<quint32> mouseMessagesOf(QSystemTrayIcon::ActivationReason reason, TrayKind kind);

class MenuExport;
class StandInWindow;
class TrayMenuMirror;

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
    // The popup menu that the icon's window opens; where the notification
    // area shows an item's menu itself, a copy of it is shown there.
    void setMenu(QMenu* menu);
    bool inTray() const { return tray_ != nullptr; }
    QRect geometry() const;

signals:
    void mouseMessage(quint32 message);
    // The answer given in the notification area's own copy of the menu: the
    // menu's item, or nullptr when it closed without a choice.
    void menuAnswered(QAction* chosen);

private:
    void place(bool inTray);
    void giveMenu();
    QIcon shownIcon() const;

    int slot_;
    TrayKind kind_;
    QIcon icon_;
    QString tip_;
    std::unique_ptr<TrayMenuMirror> mirror_;
    std::unique_ptr<MenuExport> export_; // serves the mirror's copy
    std::unique_ptr<QSystemTrayIcon> tray_;
    std::unique_ptr<StandInWindow> standIn_;
};

} // namespace platform::shell
