#pragma once

#include "app/bells/BellTable.h"

#include <QGroupBox>
#include <QList>

class QLabel;

namespace platform {
class TextBox;
}

namespace belvor {

// The frame of one timetable (Frame1 or Frame2): its bells' time fields in
// two columns, the first half on the right, each with its caption to its
// right. The frame is opaque, so of two frames at one place only the upper
// one is seen.
class TimetableFrame : public QGroupBox {
    Q_OBJECT
public:
    TimetableFrame(Timetable timetable, QWidget* window);

    Timetable timetable() const { return timetable_; }
    // The field and caption of a bell of this timetable.
    platform::TextBox* field(int bell) const { return fields_.at(bell - first_); }
    QLabel* label(int bell) const { return labels_.at(bell - first_); }

private:
    Timetable timetable_;
    int first_;
    QList<platform::TextBox*> fields_;
    QList<QLabel*> labels_;
};

} // namespace belvor
