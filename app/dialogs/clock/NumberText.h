#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// How the clock dialog reads the text of a time field as a number. Typing
// brings only digits; pasting can bring anything. One reading serves the
// test whether a text is a number, the range rule, the arrow keys and
// applying the time, so none of them ever meets a text the others refuse.
//
// A number is written with the ASCII digits 0-9, at least one of them, with
// at most one full stop as the decimal point and an optional leading + or -:
// "7", "07", "-3", "+4", "2.5", ".5", "5.". Nothing else counts: no blanks, no
// comma (neither as decimal point nor between thousands), no exponent, no
// other digits. The reading does not depend on the user's locale.
namespace belvor::numberText {

// The value of `text`, or nullopt when it is not a number as described above.
std::optional<double> read(const QString& text);

// `value` rounded to the nearest whole number, a half going to the even
// neighbour (2.5 gives 2, 3.5 gives 4), held in a signed 16-bit integer;
// values beyond it stop at its ends.
std::int16_t toInt16(double value);

// `value` rounded down to a whole number, held in an unsigned 16-bit field;
// values beyond it stop at its ends.
std::uint16_t toUint16Floor(double value);

} // namespace belvor::numberText
