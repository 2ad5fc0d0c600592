#pragma once

#include <QtEndian>
#include <cstddef>

namespace platform::shell {

// Messages of Shell_NotifyIconA.
inline constexpr quint32 NIM_ADD = 0;
inline constexpr quint32 NIM_MODIFY = 1;
inline constexpr quint32 NIM_DELETE = 2;

// Which fields of the record are valid.
inline constexpr quint32 NIF_MESSAGE = 1;
inline constexpr quint32 NIF_ICON = 2;
inline constexpr quint32 NIF_TIP = 4;

// Mouse messages: the callback message that controls ask for, and the
// actions that the shell reports through it.
inline constexpr quint32 WM_MOUSEMOVE = 512;
inline constexpr quint32 WM_LBUTTONDOWN = 513;
inline constexpr quint32 WM_LBUTTONUP = 514;
inline constexpr quint32 WM_LBUTTONDBLCLK = 515;
inline constexpr quint32 WM_RBUTTONDOWN = 516;
inline constexpr quint32 WM_RBUTTONUP = 517;
inline constexpr quint32 WM_RBUTTONDBLCLK = 518;
inline constexpr quint32 WM_MBUTTONDOWN = 519;
inline constexpr quint32 WM_MBUTTONUP = 520;
inline constexpr quint32 WM_MBUTTONDBLCLK = 521;

inline constexpr int kTipSize = 64;

// The notify record in its first form: 88 bytes, every number little-endian
// whatever the machine, the tooltip as 8-bit text in the system's code page.
struct NOTIFYICONDATA {
    quint32_le cbSize;
    quint32_le hWnd;
    quint32_le uID;
    quint32_le uFlags;
    quint32_le uCallbackMessage;
    quint32_le hIcon;
    char szTip[kTipSize];
};
static_assert(sizeof(NOTIFYICONDATA) == 88);
static_assert(offsetof(NOTIFYICONDATA, hWnd) == 4);
static_assert(offsetof(NOTIFYICONDATA, uID) == 8);
static_assert(offsetof(NOTIFYICONDATA, uFlags) == 12);
static_assert(offsetof(NOTIFYICONDATA, uCallbackMessage) == 16);
static_assert(offsetof(NOTIFYICONDATA, hIcon) == 20);
static_assert(offsetof(NOTIFYICONDATA, szTip) == 24);

} // namespace platform::shell
