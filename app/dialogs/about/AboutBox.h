#pragma once

#include "platform/toolkit/Form.h"

#include <QPointer>

class QPushButton;

namespace platform {
class PictureBox;
}

namespace belvor {

// frm5_minot, the about box: its credits rise through picScroll one pixel a
// frame for as long as the box is open, and Command1 closes it.
class AboutBox : public platform::Form {
    Q_OBJECT
public:
    AboutBox();

protected:
    void onLoad() override;
    // Runs the scroll; returns only when it stops.
    void onActivate() override;
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Command1Click();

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
};

} // namespace belvor
