#include "platform/toolkit/Form.h"

#include "platform/toolkit/Forms.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

namespace platform {

Form::Form(const QString& name, QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(name);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setLayoutDirection(Qt::RightToLeft);
}

void Form::setBorder(Border border, QSize clientSize) {
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (border == Border::Sizable) {
        flags |= Qt::WindowMinimizeButtonHint;
        resize(clientSize);
    } else {
        setFixedSize(clientSize);
    }
    setWindowFlags(flags);
}

bool Form::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate && !unloading_) {
        const bool handled = QWidget::event(event);
        onActivate();
        return handled;
    }
    return QWidget::event(event);
}

void Form::closeEvent(QCloseEvent* event) {
    // The close box unloads the window; no handler of the program runs.
    event->accept();
    if (!unloading_)
        forms::unload(objectName());
}

void Form::showEvent(QShowEvent* event) {
    // Start-up placement: centred the first time a loaded window is shown.
    if (!centred_) {
        centred_ = true;
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    QWidget::showEvent(event);
}

} // namespace platform
