#pragma once

#include <QString>
#include <span>
#include <string_view>

namespace belvor {

// The two timetables that live side by side in the store, one row each.
enum class Timetable { WithFiveMinutes, WithoutFiveMinutes };

namespace bells {
inline QString text(std::u16string_view s) {
    return QString::fromUtf16(s.data(), qsizetype(s.size()));
}
} // namespace bells

// One of the 26 bells. Its timer, time field and caption are the window's
// controls of the same number (Timer12, Text12, Label12).
struct Bell {
    int number;
    Timetable timetable;
    // The store column, written in digits without a leading zero.
    int column;
    std::u16string_view caption;
    std::u16string_view sound;

    QString columnName() const { return QString::number(column); }
    QString timerName() const { return QStringLiteral("Timer%1").arg(number); }
    QString fieldName() const { return QStringLiteral("Text%1").arg(number); }
    QString labelName() const { return QStringLiteral("Label%1").arg(number); }
};

// Everything that differs between the two timetables.
struct TimetableInfo {
    Timetable timetable;
    // The caption of its frame and option button.
    std::u16string_view caption;
    std::u16string_view table;
    // Its store binding and the frame that holds its fields.
    std::u16string_view binding;
    std::u16string_view frame;
    int firstBell;
    int lastBell;
};

namespace bells {

inline constexpr int kCount = 26;
// Every bell check ticks once a minute.
inline constexpr int kCheckIntervalMs = 60000;
inline constexpr std::u16string_view kStoreFile = u"db_taim.mdb";
inline constexpr std::u16string_view kDeviceType = u"waveaudio";

inline constexpr Bell kTable[kCount] = {
    {1, Timetable::WithFiveMinutes, 1, u"بداية الطابور", u"Ring.wav"},
    {2, Timetable::WithFiveMinutes, 2, u"نهاية الطابور وبداية الحصة الأولى", u"Ring.wav"},
    {3, Timetable::WithFiveMinutes, 3, u"نهاية الحصة الأولى", u"Ring.wav"},
    {4, Timetable::WithFiveMinutes, 4, u"بداية الحصة الثانية", u"Ring.wav"},
    {5, Timetable::WithFiveMinutes, 5, u"نهاية الحصة الثانية", u"Ring.wav"},
    {6, Timetable::WithFiveMinutes, 6, u"بداية الحصة الثالثة", u"Ring.wav"},
    {7, Timetable::WithFiveMinutes, 7, u"نهاية الحصة الثالثة ", u"Ring.wav"},
    {8, Timetable::WithFiveMinutes, 8, u"بداية الحصة الرابعة", u"Ring.wav"},
    {9, Timetable::WithFiveMinutes, 9, u"نهاية الحصة الرابعة", u"Ring.wav"},
    {10, Timetable::WithFiveMinutes, 10, u"بداية الحصة الخامسة", u"Ring.wav"},
    {11, Timetable::WithFiveMinutes, 11, u"نهاية الحصة الخامسة", u"Ring.wav"},
    {12, Timetable::WithFiveMinutes, 12, u" صلاة الظهر", u"Athan.wav"},
    {13, Timetable::WithFiveMinutes, 13, u"بداية الحصة السادسة", u"Ring.wav"},
    {14, Timetable::WithFiveMinutes, 14, u"نهاية الحصة السادسة", u"Ring.wav"},
    {15, Timetable::WithFiveMinutes, 15, u"بداية الحصة السابعة", u"Ring.wav"},
    {16, Timetable::WithFiveMinutes, 16, u"نهاية الحصة السابعة", u"Ring.wav"},
    {17, Timetable::WithoutFiveMinutes, 1, u"بداية الطابور ", u"Ring.wav"},
    {18, Timetable::WithoutFiveMinutes, 2, u"نهاية الطابور وبداية الحصة الأولى", u"Ring.wav"},
    {19, Timetable::WithoutFiveMinutes, 3, u"نهاية الحصة الأولى وبداية الحصة الثانية", u"Ring.wav"},
    {20, Timetable::WithoutFiveMinutes, 4, u"نهاية الحصة الثانية وبداية الحصة الثالثة", u"Ring.wav"},
    {21, Timetable::WithoutFiveMinutes, 5, u"نهاية الحصة الثالثة وبداية الفسحة", u"Ring.wav"},
    {22, Timetable::WithoutFiveMinutes, 6, u"نهاية الفسحة وبداية الحصة الرابعة", u"Ring.wav"},
    {23, Timetable::WithoutFiveMinutes, 7, u"نهاية الحصة الرابعة وبداية الحصة الخامسة", u"Ring.wav"},
    {24, Timetable::WithoutFiveMinutes, 8, u"نهاية الحصة الخامسة وبداية الحصة السادسة", u"Ring.wav"},
    {25, Timetable::WithoutFiveMinutes, 9, u"نهاية الحصة السادسة وبداية الحصة السابعة", u"Ring.wav"},
    {26, Timetable::WithoutFiveMinutes, 10, u"نهاية الحصة السابعة", u"Ring.wav"},
};

inline constexpr TimetableInfo kTimetables[2] = {
    {Timetable::WithFiveMinutes, u"مع الخمس دقائق بين الحصص", u"db_5_minot", u"Data1", u"Frame1", 1, 16},
    {Timetable::WithoutFiveMinutes, u"بدون الخمس دقائق بين الحصص", u"db_no_5", u"Data2", u"Frame2", 17, 26},
};

// The bell of that number, 1 to 26.
inline const Bell& bell(int number) {
    return kTable[number - 1];
}

inline const TimetableInfo& info(Timetable timetable) {
    return kTimetables[timetable == Timetable::WithFiveMinutes ? 0 : 1];
}

// The bells of a timetable, in ascending order.
inline std::span<const Bell> of(Timetable timetable) {
    const TimetableInfo& t = info(timetable);
    return std::span<const Bell>(kTable).subspan(size_t(t.firstBell - 1),
                                                 size_t(t.lastBell - t.firstBell + 1));
}

} // namespace bells
} // namespace belvor
