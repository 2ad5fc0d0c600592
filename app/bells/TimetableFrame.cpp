#include "app/bells/TimetableFrame.h"

#include "platform/toolkit/DesignFont.h"
#include "platform/toolkit/Labelled.h"
#include "platform/toolkit/TextBox.h"

#include <QLabel>
#include <limits>

namespace belvor {

namespace {

// Places are in pixels at 96 dpi: the frame on the window, the fields in the
// frame. A column is the bells from `first` to `last`, one row every 40
// pixels from the top, with the field's left edge and its caption's.
struct Column {
    int first;
    int last;
    int fieldLeft;
    int labelLeft;
};

struct FrameLayout {
    QRect place;
    Column right;
    Column left;
};

constexpr int kRowTop = 32;
constexpr int kRowPitch = 40;
constexpr int kFieldWidth = 49;
constexpr int kFieldHeight = 25;
constexpr int kGap = 8;

FrameLayout layoutOf(Timetable timetable) {
    if (timetable == Timetable::WithFiveMinutes)
        return {QRect(40, 40, 489, 369), {1, 8, 280, 352}, {9, 16, 32, 104}};
    return {QRect(40, 40, 489, 257), {17, 21, 272, 328}, {22, 26, 32, 88}};
}

QRect fieldPlace(const Column& column, int bell) {
    // The field of bell 19 was drawn two pixels taller than the rest.
    const int height = bell == 19 ? 27 : kFieldHeight;
    return {column.fieldLeft, kRowTop + kRowPitch * (bell - column.first), kFieldWidth, height};
}

// A caption runs from its left edge to the frame's border (right column) or
// to the right column's fields (left column), wrapping a long caption onto a
// second line centred on its field's row. It is as tall as the row, so that
// both lines of a wrapped caption show whole in a face with tall Arabic lines.
QRect labelPlace(const FrameLayout& frame, const Column& column, int bell) {
    const int right =
        column.first == frame.right.first ? frame.place.width() - kGap : frame.right.fieldLeft - kGap;
    const int top = kRowTop + kRowPitch * (bell - column.first);
    return {column.labelLeft, top - (kRowPitch - kFieldHeight) / 2, right - column.labelLeft, kRowPitch};
}

} // namespace

TimetableFrame::TimetableFrame(Timetable timetable, QWidget* window)
    : QGroupBox(window), timetable_(timetable), first_(bells::info(timetable).firstBell) {
    const TimetableInfo& info = bells::info(timetable);
    const FrameLayout layout = layoutOf(timetable);
    setObjectName(bells::text(info.frame));
    setTitle(bells::text(info.caption));
    setLayoutDirection(Qt::RightToLeft);
    setGeometry(layout.place);
    setAutoFillBackground(true);
    // Hidden as designed; the window's load shows the frame of its timetable.
    setVisible(false);

    for (const Bell& bell : bells::of(timetable)) {
        const Column& column = bell.number <= layout.right.last ? layout.right : layout.left;
        auto* field = new platform::TextBox(this, bell.fieldName());
        field->setGeometry(fieldPlace(column, bell.number));
        field->setAlignment(Qt::AlignCenter);
        field->setMaxLength(std::numeric_limits<int>::max());
        if (timetable == Timetable::WithoutFiveMinutes) {
            // These fields were given a font of their own, with its Arabic
            // character set; where the face is missing its stand-in has the
            // Arabic letters.
            field->setFont(platform::designFont(QStringLiteral("MS Sans Serif"), 9.75));
        }
        auto* label = new QLabel(bells::text(bell.caption), this);
        label->setObjectName(bell.labelName());
        label->setGeometry(labelPlace(layout, column, bell.number));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setWordWrap(true);
        // A screen reader says which bell a field is, and of which timetable.
        platform::labelFor(label, field);
        field->setAccessibleDescription(title());
        fields_.append(field);
        labels_.append(label);
    }
}

} // namespace belvor
