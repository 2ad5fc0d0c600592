/*
 * Converts twips to pixels by the primary screen's logical resolution, which is asked for anew on
 * each call.
 */
#include "platform/com/Screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtMath>

namespace platform::com::screen {
namespace {
constexpr double kTwipsPerInch = 1440.0;

int perPixel(bool horizontal) {
    const QScreen* s = QGuiApplication::primaryScreen();
    const double dpi = s ? (horizontal ? s->logicalDotsPerInchX() : s->logicalDotsPerInchY()) : 96.0;
    // At 96 dpi this is 15, at 144 dpi 10; the minimum of 1 keeps the divisions below from
    // dividing by zero.
    return qMax(1, qRound(kTwipsPerInch / (dpi > 0 ? dpi : 96.0)));
}
} // namespace

int twipsPerPixelX() {
    return perPixel(true);
}
int twipsPerPixelY() {
    return perPixel(false);
}

int pixelsX(int twips) {
    return qRound(double(twips) / twipsPerPixelX());
}
int pixelsY(int twips) {
    return qRound(double(twips) / twipsPerPixelY());
}

} // namespace platform::com::screen
