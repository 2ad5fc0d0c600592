#pragma once

#include <QObject>
#include <QString>

#include <array>

class QWidget;

namespace platform {
class TextBox;
}

namespace belvor {

// The clock dialog's indexed set of time fields txtTime: 0 the hour (1 to
// 12), 1 the minute and 2 the seconds (0 to 59). One set of handlers serves
// all three and they share one remembered text and caret, so that a time
// field always holds a number within its range:
// - only digits and backspace can be typed (the Arabic-Indic digits of an
//   Arabic keyboard arrive as 0-9), and nothing can be dropped;
// - a change that leaves a field empty or not a number is undone at once and
//   the caret goes back to where it was remembered;
// - a number above the range becomes its bottom, one below it its top;
// - Up and Down step the number, so they cycle through the range;
// - a field that receives the focus has its value selected.
class TimeFields : public QObject {
    Q_OBJECT
public:
    enum Index { Hour = 0, Minute = 1, Second = 2 };
    static constexpr int kCount = 3;

    explicit TimeFields(QWidget* parent);

    platform::TextBox* field(int index) const { return fields_[static_cast<std::size_t>(index)]; }

private:
    void change(int index);
    void gotFocus(int index);
    void trackCaret(int index);
    void keyDown(int index, int keyCode);
    void wrapIntoRange(int index);

    std::array<platform::TextBox*, kCount> fields_{};
    // The last text that passed as a number, or that a field held when it
    // received the focus, and the caret to put back with it.
    QString sLastText;
    int nLastCaret = 0;
    // Set while a change is being undone, so that the undoing is not undone.
    bool bRestoring = false;
};

} // namespace belvor
