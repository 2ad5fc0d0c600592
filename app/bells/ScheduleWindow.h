#pragma once

#include "app/bells/BellCore.h"
#include "app/bells/BellTable.h"
#include "platform/toolkit/Form.h"

#include <functional>

class QLabel;
class QPushButton;
class QRadioButton;

namespace platform {
class DataControl;
class MultimediaControl;
class TextBox;
class UiTimer;
} // namespace platform

namespace belvor {

class TimetableFrame;
class TrayControl;

// Form1, the schedule window, the view of the bells' core: the 26 time fields
// in the frames of their timetables, bound to the store through Data1 and
// Data2, the hidden player jjj the bells sound on; the option
// buttons that choose the timetable shown, its Run button, refresh and close;
// and Nimbel1, which keeps the program in the notification area after Run.
// The store opens as the window is made, before its load handler runs; if it
// cannot be used, one message box says why and the window carries on with
// empty fields; one that another program holds is opened once it is free.
class ScheduleWindow : public platform::Form {
    Q_OBJECT
public:
    ScheduleWindow();
    ~ScheduleWindow() override;

    // What the window has to say as it is made, before Run: a store carried
    // over from Access, a store that cannot be used (or only once another
    // program lets it go), the icon's component missing; and, as a note, a
    // store opened late.
    enum class Said { Information, Warning, Note };
    using Teller = std::function<void(const QString& text, Said how)>;
    // Who hears it: by default a message box for somebody at the screen (a
    // note goes to the bar alone). The unattended start gives a teller of its
    // own, since nobody is there to click a box; empty puts the boxes back.
    static void tellTo(Teller teller);

    // Frame1 or Frame2.
    TimetableFrame* frame(Timetable timetable) const;
    // Text1 to Text26, Label1 to Label26, Timer1 to Timer26 by bell number.
    platform::TextBox* field(int bell) const;
    QLabel* label(int bell) const;
    platform::UiTimer* timer(int bell) const;
    // Data1 or Data2.
    platform::DataControl* binding(Timetable timetable) const;
    platform::MultimediaControl* jjj() const { return jjj_; }

    // The bells' core, made with the window and going with it.
    BellCore* bells() const { return core_; }

    // Option1/Option2, Command1/Command2 (Run), Command3 (close), Command4
    // (refresh), Nimbel1.
    QRadioButton* option(Timetable timetable) const;
    QPushButton* runButton(Timetable timetable) const;
    QPushButton* closeButton() const { return close_; }
    QPushButton* refreshButton() const { return refresh_; }
    TrayControl* nimbel() const { return tray_; }

    // The texts of the notification-area menu, top to bottom.
    static const QString kShowItem;
    static const QString kAboutItem;
    static const QString kSeparator;
    static const QString kExitItem;
    static const QString kTooltip;

protected:
    void onLoad() override;

private:
    void openStore();
    void tell(const QString& text, Said how);
    // Gives the bells' core what it needs of the store behind the fields.
    void followStore();
    void makeCommands();
    void orderTabs();
    void makeTray();
    void showTimetable(Timetable timetable);
    void runClick(Timetable timetable);
    void running(Timetable timetable);
    void refreshClick();
    void closeClick();
    void nimbelClick(qint16 button, const QString& value);
    void nimbelDblClick(qint16 button, const QString& value);

    TimetableFrame* frames_[2];
    platform::DataControl* bindings_[2];
    platform::MultimediaControl* jjj_;
    BellCore* core_;
    QRadioButton* options_[2];
    QPushButton* runs_[2];
    QPushButton* refresh_;
    QPushButton* close_;
    TrayControl* tray_;
};

} // namespace belvor
