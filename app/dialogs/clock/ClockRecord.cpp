#include "app/dialogs/clock/ClockRecord.h"

#include "app/dialogs/clock/NumberText.h"

namespace belvor {
namespace {
// The time fields hold numbers by their own rules; a text that is not one
// counts as 0.
std::uint16_t wholeNumber(const QString& text) {
    return numberText::toUint16Floor(numberText::read(text).value_or(0.0));
}
} // namespace

platform::SYSTEMTIME clockRecord(const ShownTime& shown) {
    int hour = wholeNumber(shown.hour);
    if (hour == 12)
        hour = 0;
    if (shown.marker == kEvening)
        hour += 12;

    platform::SYSTEMTIME record;
    record.year = static_cast<std::uint16_t>(shown.date.year());
    record.month = static_cast<std::uint16_t>(shown.date.month());
    record.dayOfWeek = 0;
    record.day = static_cast<std::uint16_t>(shown.date.day());
    record.hour = static_cast<std::uint16_t>(hour);
    record.minute = wholeNumber(shown.minute);
    record.second = wholeNumber(shown.second);
    record.milliseconds = 0;
    return record;
}

} // namespace belvor
