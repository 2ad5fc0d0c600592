/*
 * Steps a whole number within a range by arrow buttons or the Up and Down keys. Both ways in go
 * through step(), which picks the next value, and then through setValue(), which clamps it and
 * raises change() only when the value really moves.
 */
#include "platform/comctl/UpDown.h"

#include <QKeyEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QToolButton>

namespace platform {
namespace {
QToolButton* arrow(QWidget* parent, Qt::ArrowType type, const char* name) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setArrowType(type);
    // Holding an arrow down repeats its clicked signal, so the value keeps stepping.
    button->setAutoRepeat(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}
} // namespace

UpDown::UpDown(QWidget* parent, const QString& name)
    : QWidget(parent), up_(arrow(this, Qt::UpArrow, "up")), down_(arrow(this, Qt::DownArrow, "down")) {
    setObjectName(name);
    setFocusPolicy(Qt::TabFocus);
    connect(up_, &QToolButton::clicked, this, [this] { step(1); });
    connect(down_, &QToolButton::clicked, this, [this] { step(-1); });
}

void UpDown::setValue(int value) {
    value = qBound(min_, value, max_);
    if (value == value_)
        return;
    value_ = value;
    emit change();
}

// A maximum below the minimum is raised to it: (5, 2) gives the range 5 to 5. The current value is
// then clamped, which may raise change().
void UpDown::setRange(int min, int max) {
    min_ = min;
    max_ = qMax(min, max);
    setValue(value_);
}

void UpDown::setIncrement(int increment) {
    increment_ = qMax(1, increment);
}

QSize UpDown::sizeHint() const {
    return {17, 25};
}

void UpDown::step(int direction) {
    // Summed in 64 bits, so that a value near the limits of int cannot overflow before the
    // comparison. Wrapping lands on the far end and drops the excess: in 0 to 10 with increment 3,
    // a step up from 9 gives 0, or 10 without wrapping.
    const qint64 next = qint64{value_} + qint64{direction} * increment_;
    if (next > max_)
        setValue(wrap_ ? min_ : max_);
    else if (next < min_)
        setValue(wrap_ ? max_ : min_);
    else
        setValue(static_cast<int>(next));
}

void UpDown::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Up)
        step(1);
    else if (event->key() == Qt::Key_Down)
        step(-1);
    else
        QWidget::keyPressEvent(event);
}

void UpDown::paintEvent(QPaintEvent*) {
    if (!hasFocus())
        return;
    QStylePainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
}

void UpDown::resizeEvent(QResizeEvent*) {
    const int upHeight = height() / 2;
    up_->setGeometry(0, 0, width(), upHeight);
    down_->setGeometry(0, upHeight, width(), height() - upHeight);
}

} // namespace platform
