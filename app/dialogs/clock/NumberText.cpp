/*
 * Reads field text into a finite double and narrows doubles to 16-bit integers.
 */
#include "app/dialogs/clock/NumberText.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace belvor::numberText {
namespace {
template <typename Int> Int clampTo(double value) {
    constexpr double lo = std::numeric_limits<Int>::min();
    constexpr double hi = std::numeric_limits<Int>::max();
    // Casting an out-of-range double to an integer is undefined, so the clamp comes first.
    return static_cast<Int>(value < lo ? lo : value > hi ? hi : value);
}
} // namespace

std::optional<double> read(const QString& text) {
    static const QRegularExpression number(QStringLiteral("\\A[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)\\z"));
    if (!number.match(text).hasMatch())
        return std::nullopt;
    // QString::toDouble reads the C locale's form whatever the user's locale.
    bool ok = false;
    const double value = text.toDouble(&ok);
    // A long enough run of digits matches the pattern yet overflows a double, and is refused here.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::int16_t toInt16(double value) {
    double whole = std::floor(value);
    const double fraction = value - whole;
    // For -2.5 the floor is -3 and the fraction 0.5; fmod gives -1, so odd -3 moves up to -2.
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0))
        whole += 1.0;
    return clampTo<std::int16_t>(whole);
}

std::uint16_t toUint16Floor(double value) {
    return clampTo<std::uint16_t>(std::floor(value));
}

} // namespace belvor::numberText
