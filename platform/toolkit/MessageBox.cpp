#include "platform/toolkit/MessageBox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

namespace platform {
namespace {
MessageBoxAnswerer& answerer() {
    static MessageBoxAnswerer replacement;
    return replacement;
}
} // namespace

void setMessageBoxAnswerer(MessageBoxAnswerer replacement) {
    answerer() = std::move(replacement);
}

namespace {
struct Button {
    QMessageBox::StandardButton qt;
    int answer;
};

QList<Button> buttonsFor(int style) {
    switch (style & 0xF) {
    case 1:
        return {{QMessageBox::Ok, mb::Ok}, {QMessageBox::Cancel, mb::Cancel}};
    case 2:
        return {{QMessageBox::Abort, 3}, {QMessageBox::Retry, 4}, {QMessageBox::Ignore, 5}};
    case 3:
        return {{QMessageBox::Yes, mb::Yes}, {QMessageBox::No, mb::No}, {QMessageBox::Cancel, mb::Cancel}};
    case 4:
        return {{QMessageBox::Yes, mb::Yes}, {QMessageBox::No, mb::No}};
    case 5:
        return {{QMessageBox::Retry, 4}, {QMessageBox::Cancel, mb::Cancel}};
    default:
        return {{QMessageBox::Ok, mb::Ok}};
    }
}

// Yes/No and Abort/Retry/Ignore have no button that means "leave it": such a
// question is answered with one of its buttons, so Escape does nothing and
// the box has no close box.
bool mustBeAnswered(int style) {
    const int buttons = style & 0xF;
    return buttons == 2 || buttons == 4;
}

// Holds back Escape and every request to close the box.
class OnlyButtonsAnswer : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close) {
            event->ignore();
            return true;
        }
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            return true;
        return QObject::eventFilter(watched, event);
    }
};

QMessageBox::Icon iconFor(int style) {
    switch (style & 0x70) {
    case mb::Critical:
        return QMessageBox::Critical;
    case mb::Question:
        return QMessageBox::Question;
    case mb::Exclamation:
        return QMessageBox::Warning;
    case mb::Information:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}
} // namespace

int messageBox(const QString& text, int style, const std::optional<QString>& title) {
    const QList<Button> buttons = buttonsFor(style);
    const int defaultIndex = qBound(0, (style >> 8) & 0x3, int(buttons.size()) - 1);

    if (const MessageBoxAnswerer& answer = answerer())
        return answer({text, style, title, buttons.at(defaultIndex).answer});

    QMessageBox box;
    box.setLayoutDirection(Qt::RightToLeft);
    box.setIcon(iconFor(style));
    box.setText(text);
    // The window system puts the program's name in a title bar left empty; one
    // blank keeps an empty title empty.
    const QString shownTitle = title.value_or(QApplication::applicationName());
    box.setWindowTitle(shownTitle.isEmpty() ? QStringLiteral(" ") : shownTitle);
    for (const Button& b : buttons)
        box.addButton(b.qt);
    box.setDefaultButton(buttons.at(defaultIndex).qt);
    OnlyButtonsAnswer onlyButtons;
    if (mustBeAnswered(style)) {
        box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        box.installEventFilter(&onlyButtons);
    }
    const auto pressed = QMessageBox::StandardButton(box.exec());
    for (const Button& b : buttons) {
        if (b.qt == pressed)
            return b.answer;
    }
    // Closed without a button (Escape or the close box, where the box allows
    // them): the last button, which is Cancel where the box has one.
    return buttons.size() > 1 ? buttons.last().answer : buttons.first().answer;
}

} // namespace platform
