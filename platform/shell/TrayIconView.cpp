#include "platform/shell/TrayIconView.h"

#include "platform/kernel/Logging.h"
#include "platform/shell/MenuExport.h"
#include "platform/shell/NotifyIconData.h"
#include "platform/shell/StandInWindow.h"
#include "platform/shell/TrayMenuMirror.h"
#include "platform/shell/TrayWatcher.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QPixmap>

namespace platform::shell {
namespace {

// Qt shows tray icons as StatusNotifierItems when a watcher with a host is on
// the session bus at its first look, and keeps to that choice for the life of
// the process; this asks the same question once.
TrayKind trayKind() {
    static const TrayKind kind = [] {
        const QString watcher = QStringLiteral("org.kde.StatusNotifierWatcher");
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected() || !bus.interface()->isServiceRegistered(watcher))
            return TrayKind::XEmbed;
        QDBusInterface host(watcher, QStringLiteral("/StatusNotifierWatcher"), watcher, bus);
        return host.isValid() && host.property("IsStatusNotifierHostRegistered").toBool()
                   ? TrayKind::StatusNotifier
                   : TrayKind::XEmbed;
    }();
    return kind;
}

} // namespace

TrayIconView::TrayIconView(int slot) : slot_(slot), kind_(trayKind()) {
    // Asked before the watcher's first look, which is when Qt makes its choice.
    TrayWatcher& watcher = TrayWatcher::instance();
    watcher.attach();
    connect(&watcher, &TrayWatcher::changed, this, &TrayIconView::place);
    place(watcher.available());
}

TrayIconView::~TrayIconView() {
    TrayWatcher::instance().detach();
}

QIcon TrayIconView::shownIcon() const {
    if (!icon_.isNull())
        return icon_;
    // The notification area shows nothing for a null icon and would close the
    // gap; an empty icon keeps the place, as an icon without image does.
    QPixmap empty(16, 16);
    empty.fill(Qt::transparent);
    return QIcon(empty);
}

void TrayIconView::set(const QIcon& icon, const QString& tip) {
    icon_ = icon;
    tip_ = tip;
    if (tray_) {
        tray_->setIcon(shownIcon());
        tray_->setToolTip(tip_);
    }
    if (standIn_) {
        standIn_->setIcon(icon_);
        standIn_->setTip(tip_);
    }
}

void TrayIconView::setMenu(QMenu* menu) {
    if (!mirror_) {
        mirror_ = std::make_unique<TrayMenuMirror>();
        connect(mirror_.get(), &TrayMenuMirror::answered, this, &TrayIconView::menuAnswered);
    }
    mirror_->follow(menu);
    giveMenu();
}

void TrayIconView::giveMenu() {
    // Only a StatusNotifierItem is given the menu: Qt would pop it up by
    // itself on a right press in an XEmbed tray, besides the window's own.
    if (!tray_ || !mirror_ || kind_ != TrayKind::StatusNotifier)
        return;
    QMenu* copy = mirror_->copy();
    tray_->setContextMenu(copy);
    if (!copy)
        return;
    // The host reads the menu from the exporter Qt made for it, which takes
    // its text direction from the locale; the program's own answers instead.
    if (!export_)
        export_ = std::make_unique<MenuExport>(copy);
    if (!export_->takeOver())
        qCWarning(log::tray) << "the icon's menu is shown in the desktop's reading order";
}

QRect TrayIconView::geometry() const {
    if (tray_)
        return tray_->geometry();
    if (standIn_ && standIn_->isVisible())
        return standIn_->frameGeometry();
    return {};
}

void TrayIconView::place(bool inTray) {
    if (inTray && !tray_) {
        standIn_.reset();
        tray_ = std::make_unique<QSystemTrayIcon>();
        connect(tray_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
            for (quint32 message : mouseMessagesOf(r, kind_))
                emit mouseMessage(message);
        });
        set(icon_, tip_);
        giveMenu();
        tray_->show();
    } else if (!inTray && !standIn_) {
        tray_.reset();
        standIn_ = std::make_unique<StandInWindow>(slot_);
        connect(standIn_.get(), &StandInWindow::mouseMessage, this, &TrayIconView::mouseMessage);
        set(icon_, tip_);
        standIn_->show();
    }
}

QList<quint32> mouseMessagesOf(QSystemTrayIcon::ActivationReason reason, TrayKind kind) {
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        if (kind == TrayKind::StatusNotifier)
            return {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP};
        return {WM_LBUTTONDOWN, WM_LBUTTONUP};
    case QSystemTrayIcon::DoubleClick:
        return {WM_LBUTTONDBLCLK, WM_LBUTTONUP};
    case QSystemTrayIcon::Context:
        return {WM_RBUTTONDOWN, WM_RBUTTONUP};
    case QSystemTrayIcon::MiddleClick:
        return {WM_MBUTTONDOWN, WM_MBUTTONUP};
    default:
        return {};
    }
}

} // namespace platform::shell
