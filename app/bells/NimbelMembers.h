#pragma once

#include <QtGlobal>

// The members of the notification-area control by which the schedule window
// calls it (late bound: the window knows the numbers, not the library), and
// the numbers of its two events.
namespace belvor::nimbel {
inline constexpr qint32 SetIcon = 0x6003000C;
inline constexpr qint32 RemoveIcon = 0x6003000D;
inline constexpr qint32 AddMenu = 0x6003000E;
inline constexpr qint32 CreateMenu = 0x60030010;
inline constexpr qint32 PopUp = 0x68030003;

inline constexpr int ClickEvent = 1;
inline constexpr int DblClickEvent = 2;
} // namespace belvor::nimbel
