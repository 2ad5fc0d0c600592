#include "platform/toolkit/TextBox.h"

#include <QKeyEvent>
#include <QStringEncoder>

namespace platform {
namespace {
int shiftState(Qt::KeyboardModifiers mods) {
    return (mods & Qt::ShiftModifier ? vk::ShiftMask : 0) | (mods & Qt::ControlModifier ? vk::CtrlMask : 0) |
           (mods & Qt::AltModifier ? vk::AltMask : 0);
}

int buttonBits(Qt::MouseButtons buttons) {
    return (buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0) |
           (buttons & Qt::MiddleButton ? 4 : 0);
}

// The character's code in the 8-bit code page the program's texts travel in;
// 0 for a character that page cannot hold.
int ansiCode(const QString& text) {
    if (text.size() != 1)
        return 0;
    const QChar c = text.at(0);
    if (c.unicode() < 0x80)
        return c.unicode();
    QStringEncoder encoder("windows-1256", QStringConverter::Flag::Stateless);
    const QByteArray bytes = encoder.encode(text);
    if (encoder.hasError() || bytes.size() != 1 || bytes.at(0) == '?')
        return 0;
    return static_cast<unsigned char>(bytes.at(0));
}

QString fromAnsi(int code) {
    if (code < 0x80)
        return QString(QChar(code));
    const char byte = static_cast<char>(code);
    return QStringDecoder("windows-1256").decode(QByteArrayView(&byte, 1));
}
} // namespace

int virtualKeyCode(int qtKey) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return qtKey;
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return qtKey;
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return 112 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace:
        return vk::Back;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return vk::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return vk::Return;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Alt:
        return 18;
    case Qt::Key_Escape:
        return vk::Escape;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return vk::Left;
    case Qt::Key_Up:
        return vk::Up;
    case Qt::Key_Right:
        return vk::Right;
    case Qt::Key_Down:
        return vk::Down;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return vk::Delete;
    default:
        return 0;
    }
}

TextBox::TextBox(QWidget* parent, const QString& name) : QLineEdit(parent) {
    setObjectName(name);
    setMouseTracking(true);
    connect(this, &QLineEdit::textChanged, this, &TextBox::change);
}

int TextBox::selStart() const {
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

void TextBox::setSelStart(int position) {
    setCursorPosition(qBound(0, position, int(text().size())));
}

void TextBox::setSelLength(int length) {
    const int start = selStart();
    setSelection(start, qBound(0, length, int(text().size()) - start));
}

void TextBox::keyPressEvent(QKeyEvent* event) {
    emit keyDown(virtualKeyCode(event->key()), shiftState(event->modifiers()));

    // Characters (and backspace) pass the character handler first; shortcuts
    // with Ctrl or Alt are not characters.
    const bool isBackspace = event->key() == Qt::Key_Backspace;
    const bool isChar = !event->text().isEmpty() && event->text().at(0).isPrint() &&
                        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (!isBackspace && !isChar) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const int original = isBackspace ? vk::Back : ansiCode(event->text());
    int code = original;
    emit keyPress(code);
    if (code == 0) {
        event->accept();
        return;
    }
    if (code == original) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const bool becomesBackspace = code == vk::Back;
    QKeyEvent replaced(event->type(), becomesBackspace ? Qt::Key_Backspace : Qt::Key_unknown,
                       event->modifiers(), becomesBackspace ? QString() : fromAnsi(code));
    QLineEdit::keyPressEvent(&replaced);
}

void TextBox::keyReleaseEvent(QKeyEvent* event) {
    QLineEdit::keyReleaseEvent(event);
    emit keyUp(virtualKeyCode(event->key()), shiftState(event->modifiers()));
}

void TextBox::focusInEvent(QFocusEvent* event) {
    // A popup (the field's own menu among them) takes the focus while it is
    // open and gives it back when it closes: the field never left.
    const bool backFromPopup = lostToPopup_ && event->reason() == Qt::PopupFocusReason;
    lostToPopup_ = false;
    QLineEdit::focusInEvent(event);
    if (!backFromPopup)
        emit gotFocus();
}

void TextBox::focusOutEvent(QFocusEvent* event) {
    lostToPopup_ = event->reason() == Qt::PopupFocusReason;
    QLineEdit::focusOutEvent(event);
}

void TextBox::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
    const QPoint p = event->position().toPoint();
    emit mouseDown(buttonBits(event->button()), shiftState(event->modifiers()), p.x(), p.y());
}

void TextBox::mouseMoveEvent(QMouseEvent* event) {
    QLineEdit::mouseMoveEvent(event);
    const QPoint p = event->position().toPoint();
    emit mouseMove(buttonBits(event->buttons()), shiftState(event->modifiers()), p.x(), p.y());
}

} // namespace platform
