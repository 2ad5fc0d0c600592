/*
 * A line edit that reports keys, characters, focus, mouse and text changes as signals carrying
 * plain numbers, and lets a keyPress handler alter or swallow typed characters before they are
 * inserted. Key presses and input-method commits both run through passCharacters, which also turns
 * Arabic-Indic and Persian digits into 0-9. If the result equals the input, the original event
 * goes on to QLineEdit; otherwise new events carrying the result take its place.
 */
#include "platform/toolkit/TextBox.h"

#include "platform/codepage/CodePage.h"

#include <QKeyEvent>
#include <QMetaMethod>

namespace platform {
namespace {
int shiftState(Qt::KeyboardModifiers mods) {
    return (mods & Qt::ShiftModifier ? vk::ShiftMask : 0) | (mods & Qt::ControlModifier ? vk::CtrlMask : 0) |
           (mods & Qt::AltModifier ? vk::AltMask : 0);
}

// Takes one button (a press) or a set of held ones (a move); bits add up, so left and right
// together give 3.
int buttonBits(Qt::MouseButtons buttons) {
    return (buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0) |
           (buttons & Qt::MiddleButton ? 4 : 0);
}

// The digit rows of Arabic and Persian keyboards type the Arabic-Indic
// digits; the program's numbers, and the times the bell checks compare, are
// written with 0-9.
char16_t asciiDigit(char16_t c) {
    // U+0663 lies 3 above U+0660 and so becomes '3'.
    if (c >= 0x0660 && c <= 0x0669)
        return u'0' + (c - 0x0660);
    if (c >= 0x06F0 && c <= 0x06F9)
        return u'0' + (c - 0x06F0);
    return c;
}

QString withAsciiDigits(QString text) {
    for (QChar& c : text)
        c = QChar(asciiDigit(c.unicode()));
    return text;
}

// Backspace travels through the character handler as this character.
constexpr QChar kBackspace(vk::Back);
} // namespace

// Qt's values for digits and letters are their ASCII codes and pass unchanged; function keys are
// shifted, so F5 gives 112 + 4 = 116. A key without a number here gives 0, and keyDown and keyUp
// are still emitted with it.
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

// The cursor may stand at either end of a selection, so it counts as the start only when nothing
// is selected.
int TextBox::selStart() const {
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

void TextBox::setSelStart(int position) {
    setCursorPosition(qBound(0, position, int(text().size())));
}

// Counts from the current start, so setSelStart comes first. In a text of 10 characters with start
// 7, a length of 5 is cut to 3.
void TextBox::setSelLength(int length) {
    const int start = selStart();
    setSelection(start, qBound(0, length, int(text().size()) - start));
}

QString TextBox::passCharacters(const QString& typed) {
    const QString text = withAsciiDigits(typed);
    // With no handler connected, only the digits change and the code page is not consulted.
    if (!isSignalConnected(QMetaMethod::fromSignal(&TextBox::keyPress)))
        return text;
    QString kept;
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair stays together, so the handler is asked once for it and cannot leave
        // half a character.
        const qsizetype n =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        const QString character = text.mid(i, n);
        i += n;
        // A character the page lacks is shown as the page writes it, '?',
        // and still typed when the handler lets it pass.
        const int original = static_cast<unsigned char>(codepage::toAnsi(character).at(0));
        int code = original;
        emit keyPress(code);
        if (code == 0)
            continue;
        // An untouched code keeps the character itself, not its code-page form, which may be '?'.
        // A changed code is decoded as one byte of the page: 97 turned into 65 inserts 'A'.
        if (code == original) {
            kept += character;
            continue;
        }
        const char byte = static_cast<char>(code);
        kept += codepage::fromAnsi(QByteArrayView(&byte, 1));
    }
    return kept;
}

void TextBox::keyPressEvent(QKeyEvent* event) {
    emit keyDown(virtualKeyCode(event->key()), shiftState(event->modifiers()));

    // Characters (and backspace) pass the character handler first; shortcuts
    // with Ctrl or Alt are not characters.
    const QString& text = event->text();
    const bool isBackspace = event->key() == Qt::Key_Backspace;
    // Return and Escape carry control characters, which are not printable, so they skip the
    // character handler and reach QLineEdit as they are.
    const bool isChar = !text.isEmpty() && QChar::isPrint(text.toUcs4().value(0)) &&
                        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (!isBackspace && !isChar) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QString typed = isBackspace ? QString(kBackspace) : text;
    const QString kept = passCharacters(typed);
    // The comparison is with the text before digit conversion: a typed U+0665 comes back as "5",
    // differs, and is inserted through a replacement event even without a handler.
    if (kept == typed) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // Accepted even when nothing is kept, so that a swallowed key does not travel on to the parent
    // widget.
    event->accept();
    // What the handler left, in order: backspaces as the key, the rest as text.
    for (qsizetype from = 0; from < kept.size();) {
        qsizetype to = kept.indexOf(kBackspace, from);
        if (to == from) {
            QKeyEvent back(event->type(), Qt::Key_Backspace, event->modifiers());
            QLineEdit::keyPressEvent(&back);
            ++from;
            continue;
        }
        if (to < 0)
            to = kept.size();
        // The unknown key code makes QLineEdit go by the text alone, not by the key that was
        // really pressed.
        QKeyEvent replaced(event->type(), Qt::Key_unknown, event->modifiers(), kept.mid(from, to - from));
        QLineEdit::keyPressEvent(&replaced);
        from = to;
    }
}

void TextBox::inputMethodEvent(QInputMethodEvent* event) {
    const QString committed = event->commitString();
    const QString kept = passCharacters(committed).remove(kBackspace);
    if (kept == committed) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    // The composition text, its attributes and the replacement range are carried over, so only the
    // committed characters change and composing goes on.
    QInputMethodEvent replaced(event->preeditString(), event->attributes());
    replaced.setCommitString(kept, event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&replaced);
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
    // QLineEdit goes first, so a mouseDown handler already finds the cursor where the click put
    // it.
    QLineEdit::mousePressEvent(event);
    const QPoint p = event->position().toPoint();
    emit mouseDown(buttonBits(event->button()), shiftState(event->modifiers()), p.x(), p.y());
}

void TextBox::mouseMoveEvent(QMouseEvent* event) {
    QLineEdit::mouseMoveEvent(event);
    const QPoint p = event->position().toPoint();
    // Moves report the buttons held down; as mouse tracking is on, they also arrive with none
    // held, giving 0.
    emit mouseMove(buttonBits(event->buttons()), shiftState(event->modifiers()), p.x(), p.y());
}

} // namespace platform
