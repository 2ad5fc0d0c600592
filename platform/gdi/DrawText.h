#pragma once

#include "platform/gdi/DeviceContext.h"

#include <QByteArray>
#include <functional>
#include <optional>

namespace platform::gdi {

// A rectangle as the drawing calls take it: left, top, right, bottom in pixels.
struct Rect {
    qint32 left = 0;
    qint32 top = 0;
    qint32 right = 0;
    qint32 bottom = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

inline constexpr quint32 DT_CENTER = 0x1;
inline constexpr quint32 DT_RIGHT = 0x2;
inline constexpr quint32 DT_WORDBREAK = 0x10;
inline constexpr quint32 DT_CALCRECT = 0x400;

// Draws or measures 8-bit text in the Arabic code page (Windows-1256) with the
// device context's font, colour and reading order. `length` counts bytes; -1
// takes the text up to its terminating NUL. Lines break at CR LF only.
//
// With DT_CALCRECT nothing is drawn: the rectangle's right and bottom are set
// to the extent of the text and its height is returned. Otherwise the text is
// drawn into the rectangle, clipped to it, each line centred with DT_CENTER
// (right-aligned with DT_RIGHT) and broken at a word boundary where it would
// pass the right edge with DT_WORDBREAK; the height of the text is returned.
// Returns 0 on failure: an unknown device context, no text, no rectangle.
int DrawTextA(HDC hdc, const char* text, int length, Rect* rect, quint32 format);

// A call to DrawTextA: the text as bytes, the rectangle as passed.
struct DrawTextCall {
    HDC hdc = 0;
    QByteArray text;
    Rect rect;
    quint32 format = 0;
};
using DrawTextSpy = std::function<std::optional<int>(const DrawTextCall&)>;

// Seam: every later call to DrawTextA is shown to `replacement` first; when it
// returns a value, the call returns that value at once and neither draws nor
// measures. Empty puts the plain behaviour back.
void setDrawTextSpy(DrawTextSpy replacement);

} // namespace platform::gdi
