#pragma once

#include "app/bells/BellChecks.h"
#include "app/bells/BellTable.h"
#include "platform/toolkit/Form.h"

#include <memory>

class QLabel;

namespace platform {
class DataControl;
class MultimediaControl;
class TextBox;
class UiTimer;
namespace mci {
class Player;
}
} // namespace platform

namespace belvor {

class TimetableFrame;

// Form1, the schedule window: the 26 time fields in the frames of their
// timetables, bound to the store through Data1 and Data2, the bell checks
// Timer1 to Timer26 and the hidden player jjj that they share. The store
// opens as the window is made, before its load handler runs; if it cannot be
// used, one message box says why and the window carries on with empty fields.
class ScheduleWindow : public platform::Form {
    Q_OBJECT
public:
    ScheduleWindow();
    ~ScheduleWindow() override;

    // Frame1 or Frame2.
    TimetableFrame* frame(Timetable timetable) const;
    // Text1 to Text26, Label1 to Label26, Timer1 to Timer26 by bell number.
    platform::TextBox* field(int bell) const;
    QLabel* label(int bell) const;
    platform::UiTimer* timer(int bell) const;
    // Data1 or Data2.
    platform::DataControl* binding(Timetable timetable) const;
    platform::MultimediaControl* jjj() const { return jjj_; }

    // The player the checks sound on: jjj, unless a test put another in.
    platform::mci::Player& player() const;
    void setPlayer(platform::mci::Player* player);

    // Arms the bell checks of a timetable.
    void arm(Timetable timetable);

protected:
    void onLoad() override;

private:
    void openStore();

    TimetableFrame* frames_[2];
    platform::DataControl* bindings_[2];
    platform::MultimediaControl* jjj_;
    platform::mci::Player* player_;
    std::unique_ptr<BellChecks> checks_;
};

} // namespace belvor
