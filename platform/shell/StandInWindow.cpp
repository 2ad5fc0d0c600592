#include "platform/shell/StandInWindow.h"

#include "platform/shell/NotifyIconData.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace platform::shell {
namespace {
constexpr int kSide = 48;
constexpr int kIconSide = 32;
constexpr int kMargin = 8;
constexpr int kTitleBar = 32;
} // namespace

// A title and a close box only: a desktop without a taskbar has no way to
// bring a minimised window back.
StandInWindow::StandInWindow(int slot)
    : QWidget(nullptr,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("notifyIconStandIn"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(kSide, kSide);
    // Bottom right of the work area, where a notification area usually is;
    // each further icon to the left of the one before. The frame is not known
    // before the window manager adds it, so room is kept for a title bar. A
    // Wayland client cannot place itself: there the desktop puts it, and the
    // user finds it by its title.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.right() - kMargin - (slot + 1) * (kSide + kMargin),
             area.bottom() - kMargin - kSide - kTitleBar);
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
    // Where the keyboard is must show: the style's focus frame shows only
    // after Tab, and this window is reached by the desktop's switcher.
    if (hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        p.drawRect(rect().adjusted(1, 1, -1, -1));
    }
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

void StandInWindow::keyPressEvent(QKeyEvent* event) {
    const bool menuKey = event->key() == Qt::Key_Menu ||
                         (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        for (int offset : {0, 1, 2, 1})
            report(Qt::LeftButton, offset);
        return;
    default:
        if (!menuKey)
            return QWidget::keyPressEvent(event);
        report(Qt::RightButton, 0);
        report(Qt::RightButton, 1);
    }
}

// The icon is the only way back to a program whose windows are hidden, so the
// close box leaves it where it is.
void StandInWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
}

} // namespace platform::shell
