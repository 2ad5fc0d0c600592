#include "platform/shell/TrayIconView.h"

#include "platform/shell/NotifyIconData.h"
#include "platform/shell/StandInWindow.h"
#include "platform/shell/TrayWatcher.h"

#include <QPixmap>

namespace platform::shell {
TrayIconView::TrayIconView(int slot) : slot_(slot) {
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
            for (quint32 message : mouseMessagesOf(r))
                emit mouseMessage(message);
        });
        set(icon_, tip_);
        tray_->show();
    } else if (!inTray && !standIn_) {
        tray_.reset();
        standIn_ = std::make_unique<StandInWindow>(slot_);
        connect(standIn_.get(), &StandInWindow::mouseMessage, this, &TrayIconView::mouseMessage);
        set(icon_, tip_);
        standIn_->show();
    }
}

QList<quint32> mouseMessagesOf(QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
    case QSystemTrayIcon::Trigger:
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
