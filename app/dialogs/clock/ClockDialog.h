#pragma once

#include "platform/toolkit/Form.h"

class QLabel;
class QPushButton;

namespace platform {
class DTPicker;
class TextBox;
class UpDown;
} // namespace platform

namespace belvor {

class TimeFields;

// Form3, the dialog that sets the computer's clock. It opens on the current
// time in 12-hour form (hour, minute and a morning/evening marker); the date
// and the seconds are kept hidden as they were at opening. "تعديل" hands the
// time shown to the clock setter, "إغلاق" and the close box unload the dialog.
class ClockDialog : public platform::Form {
    Q_OBJECT
public:
    ClockDialog();

    // The controls, by their designer names.
    platform::TextBox* txtTime(int index) const;
    platform::TextBox* txtTime1() const { return txtTime1_; }
    platform::UpDown* upDown1() const { return upDown1_; }
    platform::DTPicker* dtpDate() const { return dtpDate_; }
    QPushButton* command1() const { return command1_; }
    QPushButton* command2() const { return command2_; }

protected:
    void onLoad() override;

private:
    void txtTime1KeyDown(int keyCode);
    void upDown1Change();
    void command1Click();
    void command2Click();

    TimeFields* times_;
    platform::TextBox* txtTime1_;
    platform::UpDown* upDown1_;
    platform::DTPicker* dtpDate_;
    QPushButton* command1_;
    QPushButton* command2_;
};

} // namespace belvor
