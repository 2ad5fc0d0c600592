/*
 * Paints a shared picture in a widget and turns mouse moves into a signal with bit flags and
 * twips. Only the first image of the picture is drawn, at its own size.
 */
#include "platform/com/PictureBox.h"

#include "platform/com/Picture.h"
#include "platform/com/Screen.h"
#include "platform/toolkit/Handles.h"

#include <QMouseEvent>
#include <QPainter>

namespace platform::com {

PictureBox::PictureBox(QWidget* parent, const QString& name) : QWidget(parent) {
    setObjectName(name);
    // Without tracking, Qt sends move events only while a button is down.
    setMouseTracking(true);
}

void PictureBox::setPicture(PictureRef picture) {
    picture_ = std::move(picture);
    update();
}

// The box stores no drawing of its own, so repainting from the picture is enough.
void PictureBox::cls() {
    update();
}

quint32 PictureBox::hWnd() {
    return handles::windowHandle(this);
}

void PictureBox::paintEvent(QPaintEvent*) {
    if (!picture_ || picture_->images().isEmpty())
        return;
    QPainter p(this);
    p.drawImage(QPoint(0, 0), picture_->images().front());
}

void PictureBox::mouseMoveEvent(QMouseEvent* event) {
    const Qt::MouseButtons b = event->buttons();
    const Qt::KeyboardModifiers m = event->modifiers();
    const int button =
        (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0);
    const int shift =
        (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
    const QPointF pos = event->position();
    // At 15 twips per pixel, a move to x = 10 reports 150. Left and middle together give button 5.
    emit mouseMove(button, shift, pos.x() * screen::twipsPerPixelX(), pos.y() * screen::twipsPerPixelY());
}

} // namespace platform::com
