/*
 * Turns a stored 32-bit colour value into a QColor, either by unpacking its bytes or, when the top
 * bit is set, by asking the application's palette at the moment of the call.
 */
#include "platform/gdi/Colors.h"

#include <QGuiApplication>
#include <QPalette>

namespace platform::gdi {
namespace {
struct SystemColour {
    int number;
    QPalette::ColorRole role;
};

constexpr SystemColour kSystemColours[] = {
    {sysColor::Window, QPalette::Base},         {sysColor::WindowText, QPalette::Text},
    {sysColor::Highlight, QPalette::Highlight}, {sysColor::HighlightText, QPalette::HighlightedText},
    {sysColor::ButtonFace, QPalette::Button},   {sysColor::ButtonText, QPalette::ButtonText},
};
} // namespace

QColor translateColor(quint32 value) {
    if (value & 0x80000000u) {
        const int number = int(value & 0xFF);
        for (const SystemColour& c : kSystemColours) {
            if (c.number == number)
                return QGuiApplication::palette().color(QPalette::Active, c.role);
        }
        // A system colour number that the table lacks comes out black.
        return Qt::black;
    }
    // Red is the low byte: 0x000000FF gives (255, 0, 0).
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

} // namespace platform::gdi
