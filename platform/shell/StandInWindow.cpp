#include "platform/shell/StandInWindow.h"

#include "platform/shell/NotifyIconData.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace platform::shell {
namespace {
constexpr int kSide = 48;
constexpr int kIconSide = 32;
constexpr int kMargin = 8;
} // namespace

StandInWindow::StandInWindow(int slot) : QWidget(nullptr, Qt::Window | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("notifyIconStandIn"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(kSide, kSide);
    // Bottom right of the screen, where a notification area usually is; each
    // further icon to the left of the one before.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.right() - kMargin - (slot + 1) * (kSide + kMargin), area.bottom() - kMargin - kSide - 32);
    }
}

void StandInWindow::setIcon(const QIcon& icon) {
    icon_ = icon;
    setWindowIcon(icon);
    update();
}

void StandInWindow::setTip(const QString& tip) {
    setToolTip(tip);
    setWindowTitle(tip);
}

void StandInWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r((width() - kIconSide) / 2, (height() - kIconSide) / 2, kIconSide, kIconSide);
    icon_.paint(&p, r);
}

// The down, up and double-click messages of each button lie in that order;
// the left button's start at WM_LBUTTONDOWN, the right's 3 and the middle's
// 6 further on.
void StandInWindow::report(Qt::MouseButton button, int offset) {
    int base = 0;
    switch (button) {
    case Qt::LeftButton:
        base = WM_LBUTTONDOWN;
        break;
    case Qt::RightButton:
        base = WM_RBUTTONDOWN;
        break;
    case Qt::MiddleButton:
        base = WM_MBUTTONDOWN;
        break;
    default:
        return;
    }
    emit mouseMessage(quint32(base + offset));
}

void StandInWindow::mousePressEvent(QMouseEvent* event) {
    report(event->button(), 0);
}

void StandInWindow::mouseReleaseEvent(QMouseEvent* event) {
    report(event->button(), 1);
}

void StandInWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    report(event->button(), 2);
}

void StandInWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    showMinimized();
}

} // namespace platform::shell
