#pragma once

#include "platform/toolkit/Form.h"

#include <QPointer>

class QPushButton;
class QWindow;

namespace platform {
class PictureBox;
}

namespace belvor {

// frm5_minot, the about box: its credits rise through picScroll one pixel a
// frame for as long as the box is open, and Command1 closes it. The scroll
// starts when the box is shown and starts again when the box becomes the
// program's active window after another window of the program was: as the
// program's own windows see activation, whatever the window manager does.
// Coming back from another program, a message box or a menu does not restart
// it, and a window manager that refuses to activate the box does not keep it
// from scrolling.
class AboutBox : public platform::Form {
    Q_OBJECT
public:
    AboutBox();

protected:
    void onLoad() override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void command1Click();
    // The box's activation among the program's windows: runs the scroll,
    // returning only when it stops, or restarts the running one.
    void Activate();
    void activateLater();
    void focusMoved(QWindow* window);

    // Scrolls the credits until the box closes, then makes sure it is closed.
    void ScrollText();
    // One run after another while re-activations restart it. False when the
    // box was destroyed under it: then nothing of it may be touched.
    bool runScroll(const QPointer<AboutBox>& alive);
    bool stopRequested() const { return bStopScroll || isUnloading(); }

    platform::PictureBox* picScroll;
    QPushButton* Command1;
    bool bStopScroll = false;

    bool scrolling_ = false;         // a run is on the stack
    bool restart_ = false;           // re-activated while running
    bool deleteWhenStopped_ = false; // unloaded while running
    QPointer<QWidget> lastActive_;   // the program's window last active
};

} // namespace belvor
