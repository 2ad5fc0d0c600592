#include "platform/toolkit/Form.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

#include <functional>

namespace platform {

namespace {
// Runs its work when control is back in the event loop that is running now,
// not in one a handler opens further down: it is a deferred delete, which Qt
// holds back until that loop is reached again.
class AtLoopReturn : public QObject {
public:
    explicit AtLoopReturn(std::function<void()> work) : work_(std::move(work)) { deleteLater(); }
    ~AtLoopReturn() override { work_(); }

private:
    std::function<void()> work_;
};
} // namespace

Form::Form(const QString& name, QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(name);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setLayoutDirection(Qt::RightToLeft);
}

void Form::setBorder(Border border, QSize clientSize) {
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (border == Border::Sizable)
        flags |= Qt::WindowMinimizeButtonHint;
    // The controls stand where the design puts them and nothing follows the
    // window's size, so every window keeps its design's size, and says so to
    // the window manager (equal minimum and maximum): a tiling desktop then
    // floats it instead of cutting it to a tile.
    setFixedSize(clientSize);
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
        emit unloadRequested();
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

void Form::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A hidden window still holds its pixels in the window system, an image
    // the size of the window. The program spends its day hidden in the
    // notification area, so a window hidden by the program gives them back;
    // showing it makes it anew. A handler further up the stack may still be
    // inside this window's events, so the release waits for it to return.
    // A window minimised by the user is not hidden by the program and keeps
    // everything.
    if (event->spontaneous() || unloading_)
        return;
    new AtLoopReturn([form = QPointer<Form>(this)] {
        if (form)
            form->releaseNativeWindow();
    });
}

void Form::releaseNativeWindow() {
    if (isHidden() && !unloading_ && testAttribute(Qt::WA_WState_Created))
        destroy();
}

} // namespace platform
