#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace platform {

// Message-box styles and answers, as numbers the program's code uses.
namespace mb {
inline constexpr int OkOnly = 0;
inline constexpr int YesNo = 4;
inline constexpr int Critical = 16;
inline constexpr int Question = 32;
inline constexpr int Exclamation = 48;
inline constexpr int Information = 64;
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
inline constexpr int Yes = 6;
inline constexpr int No = 7;
} // namespace mb

// Shows a modal message box and returns the number of the pressed button. The
// style's low four bits choose the buttons (0 OK, 1 OK/Cancel, 3 Yes/No/Cancel,
// 4 Yes/No, 5 Retry/Cancel), the next bits the icon (16, 32, 48, 64); the first
// button is the default. A Yes/No or Abort/Retry/Ignore box is answered only
// with one of its buttons: it has no close box and Escape does nothing. Without a title the program's own
// name stands in the title bar; an empty title shows no text.
int messageBox(const QString& text, int style, const std::optional<QString>& title = std::nullopt);

// Seam for tests: scripted answers are taken in order instead of showing a box,
// and every box asked for is recorded.
namespace messageBoxSeam {
struct Shown {
    QString text;
    int style = 0;
    std::optional<QString> title;
};
void scriptAnswers(const QList<int>& answers);
// While on, a box with no scripted answer left takes its default button, as
// Enter would, so that no test ever waits on a real box.
void answerUnscriptedWithDefault(bool on);
QList<Shown> shown();
void reset();
} // namespace messageBoxSeam

} // namespace platform
