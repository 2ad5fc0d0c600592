#include "app/dialogs/about/AboutBox.h"

#include "app/common/FormNames.h"
#include "app/dialogs/about/AboutText.h"
#include "platform/gdi/Colors.h"
#include "platform/gdi/DrawText.h"
#include "platform/gdi/PictureBox.h"
#include "platform/gdi/TickCount.h"
#include "platform/toolkit/Forms.h"
#include "platform/toolkit/MessageBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QWindow>

namespace belvor {
namespace gdi = platform::gdi;

namespace {
constexpr QSize kClientSize(339, 211);
constexpr QRect kScrollArea(0, 0, 337, 169);
constexpr QRect kOkButton(128, 176, 81, 25);
constexpr quint32 kHighlightText = 0x80000000u | gdi::sysColor::HighlightText;

// A frame only once more than this many milliseconds have passed since the
// end of the last one.
constexpr quint32 kFrameGapMs = 40;

// How long the scroll may wait for events before its next frame is due.
int untilNextFrame(quint32 lastTick) {
    const quint32 elapsed = platform::GetTickCount() - lastTick;
    return elapsed > kFrameGapMs ? 0 : int(kFrameGapMs + 1 - elapsed);
}
} // namespace

AboutBox::AboutBox() : Form(formNames::about) {
    setWindowTitle(QStringLiteral("تعليمات حول البرنامج"));
    setBorder(Border::Fixed, kClientSize);

    picScroll = new platform::PictureBox(this, QStringLiteral("picScroll"));
    picScroll->setGeometry(kScrollArea);
    QFont designFont(QStringLiteral("MS Sans Serif"));
    designFont.setPointSizeF(9.75);
    picScroll->setFont(designFont);
    picScroll->setBackColor(gdi::translateColor(kHighlightText));
    // Only a part of the credits is drawn at a time: an assistive tool reads
    // them whole, a line to a line.
    picScroll->setAccessibleName(about::aboutText().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

    Command1 = new QPushButton(QStringLiteral("&موافق"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(kOkButton);
    connect(Command1, &QPushButton::clicked, this, &AboutBox::command1Click);
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &AboutBox::focusMoved);
}

void AboutBox::onLoad() {
    picScroll->setForeColor(gdi::translateColor(0));
    QFont font = picScroll->font();
    font.setPointSizeF(10);
    picScroll->setFont(font);
}

void AboutBox::showEvent(QShowEvent* event) {
    Form::showEvent(event);
    // Shown by the program, not given back by the window system after a
    // minimise. The scroll starts from the event loop, so that whoever
    // showed the box is not held until it closes.
    if (event->spontaneous())
        return;
    lastActive_ = this;
    activateLater();
}

void AboutBox::activateLater() {
    QMetaObject::invokeMethod(
        this, [this] { Activate(); }, Qt::QueuedConnection);
}

namespace {
// The window of the program's own that `window` shows; nullptr for a message
// box, a menu, or nothing of the program (another program has the focus).
platform::Form* formShowing(QWindow* window) {
    if (!window)
        return nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->windowHandle() == window)
            return qobject_cast<platform::Form*>(top);
    }
    return nullptr;
}
} // namespace

void AboutBox::focusMoved(QWindow* window) {
    platform::Form* form = formShowing(window);
    if (!form)
        return;
    const bool comesBack = form == this && lastActive_ && lastActive_ != this;
    lastActive_ = form;
    if (comesBack)
        activateLater();
}

void AboutBox::Activate() {
    if (!isVisible() || stopRequested())
        return;
    if (scrolling_) {
        // The running scroll starts again from the bottom edge rather than a
        // second one nesting inside it.
        restart_ = true;
        return;
    }
    ScrollText();
}

void AboutBox::command1Click() {
    bStopScroll = true;
    platform::forms::unload(objectName());
}

void AboutBox::closeEvent(QCloseEvent* event) {
    bStopScroll = true;
    Form::closeEvent(event);
}

bool AboutBox::event(QEvent* event) {
    // The scroll runs inside one of this window's events, and the toolkit
    // goes on using the window once that returns: an unload from inside the
    // scroll must not destroy it before then.
    if (event->type() == QEvent::DeferredDelete && scrolling_) {
        deleteWhenStopped_ = true;
        return true;
    }
    return Form::event(event);
}

void AboutBox::ScrollText() {
    const QPointer<AboutBox> alive(this);
    scrolling_ = true;
    if (!runScroll(alive))
        return;
    scrolling_ = false;
    if (!isUnloading())
        platform::forms::unload(objectName());
    if (deleteWhenStopped_) {
        deleteWhenStopped_ = false;
        deleteLater();
    }
}

bool AboutBox::runScroll(const QPointer<AboutBox>& alive) {
    const QByteArray text = about::aboutTextAnsi();
    do {
        restart_ = false;
        gdi::Rect rect;
        if (gdi::DrawTextA(picScroll->hDC(), text.constData(), -1, &rect, gdi::DT_CALCRECT) == 0) {
            platform::messageBox(QStringLiteral("Error scrolling text"), platform::mb::Exclamation);
            if (!alive)
                return false;
            bStopScroll = true;
            break;
        }
        // The text starts just below the visible area.
        const int textHeight = rect.bottom;
        int height = picScroll->scaleHeight();
        rect = {0, height, picScroll->scaleWidth(), height + textHeight};

        quint32 lastTick = 0;
        while (!stopRequested() && !restart_) {
            if (platform::GetTickCount() - lastTick > kFrameGapMs) {
                picScroll->cls();
                gdi::DrawTextA(picScroll->hDC(), text.constData(), -1, &rect,
                               gdi::DT_WORDBREAK | gdi::DT_CENTER);
                --rect.top;
                --rect.bottom;
                if (rect.top < -textHeight) {
                    height = picScroll->scaleHeight();
                    rect.top = height;
                    rect.bottom = height + textHeight;
                }
                picScroll->refresh();
                lastTick = platform::GetTickCount();
            }
            // Every pass lets the program's events run, and sleeps in there
            // until the next frame is due unless an event comes first.
            platform::waitForEvents(untilNextFrame(lastTick));
            if (!alive)
                return false;
        }
    } while (restart_ && !stopRequested());
    return true;
}

} // namespace belvor
