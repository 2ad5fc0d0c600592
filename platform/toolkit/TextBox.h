#pragma once

#include <QLineEdit>

namespace platform {

// Virtual key codes and shift bits, as the key events report them.
namespace vk {
inline constexpr int Back = 8;
inline constexpr int Tab = 9;
inline constexpr int Return = 13;
inline constexpr int Escape = 27;
inline constexpr int Left = 37;
inline constexpr int Up = 38;
inline constexpr int Right = 39;
inline constexpr int Down = 40;
inline constexpr int Delete = 46;
inline constexpr int ShiftMask = 1;
inline constexpr int CtrlMask = 2;
inline constexpr int AltMask = 4;
} // namespace vk

// The virtual key code of a Qt key, 0 when it has none.
int virtualKeyCode(int qtKey);

// A single-line text field with the events the program's handlers rely on:
// change() raised at once on every change of the text (nested when a handler
// replaces the text), keyDown/keyUp with virtual key codes and the shift
// state, keyPress with a character code a handler may set to 0 to discard the
// character, gotFocus, mouseDown and mouseMove.
//
// Typed digits of Arabic and Persian keyboards (U+0660-0669, U+06F0-06F9)
// arrive as the digits 0-9, in every field. A field without a keyPress
// handler takes whatever else is typed.
class TextBox : public QLineEdit {
    Q_OBJECT
public:
    explicit TextBox(QWidget* parent = nullptr, const QString& name = {});

    // The caret position (the start of the selection) and the selection length.
    int selStart() const;
    void setSelStart(int position);
    void setSelLength(int length);

signals:
    void change();
    void keyDown(int keyCode, int shift);
    void keyUp(int keyCode, int shift);
    // Once for each typed character (committed input-method text included),
    // with its code in the system's 8-bit code page: backspace is 8, a
    // character the page lacks is '?' (63). Left as it is, the character
    // typed is what the field takes; set to another code, that code's
    // character; set to 0, nothing.
    void keyPress(int& keyAscii);
    // The field receives the focus from another control, or with its window
    // becoming active; not when a popup that took it over closes.
    void gotFocus();
    void mouseDown(int button, int shift, int x, int y);
    void mouseMove(int button, int shift, int x, int y);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    // `typed` with Arabic-Indic digits made 0-9, each character passed
    // through the keyPress handler: what the field is to take.
    QString passCharacters(const QString& typed);

    bool lostToPopup_ = false;
};

} // namespace platform
