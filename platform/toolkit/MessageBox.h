#pragma once

#include <QString>
#include <functional>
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

// A message box as it was asked for, with the answer its default button gives.
struct MessageBoxRequest {
    QString text;
    int style = 0;
    std::optional<QString> title;
    int defaultAnswer = mb::Ok;
};
using MessageBoxAnswerer = std::function<int(const MessageBoxRequest&)>;

// Seam: while set, no box is shown: each is put to `replacement`, whose answer
// messageBox() returns, so that no test ever waits on a real box. Empty shows
// boxes again.
void setMessageBoxAnswerer(MessageBoxAnswerer replacement);

} // namespace platform
