#pragma once

#include <QColor>
#include <QtGlobal>

namespace platform::gdi {

// System colour numbers the program's windows use.
namespace sysColor {
inline constexpr int Window = 5;
inline constexpr int WindowText = 8;
inline constexpr int Highlight = 13;
inline constexpr int HighlightText = 14;
inline constexpr int ButtonFace = 15;
inline constexpr int ButtonText = 18;
} // namespace sysColor

// A colour value as windows and controls store it: 0x00BBGGRR, or 0x80000000
// plus a system colour number for that colour of the current palette.
QColor translateColor(quint32 value);

} // namespace platform::gdi
