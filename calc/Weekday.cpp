#include "calc/Weekday.h"

#include <limits>

namespace {

// Every int32 year plus this many whole 400-year cycles is positive, so the
// day count below needs neither signed division nor a branch on the era. A
// 400-year cycle has 146097 days, a multiple of 7, so weekdays are unchanged.
constexpr std::int64_t YearShift = std::int64_t{400} * 5'400'000; // > 2^31

// Days from the first of March of the shifted year 0 to the first of the
// month. Closed form after Howard Hinnant, "chrono-Compatible Low-Level Date
// Algorithms" (days_from_civil, https://howardhinnant.github.io/date_algorithms.html),
// with the days-before-month term of C. Neri and L. Schneider, "Euclidean
// affine functions and their application to calendar algorithms" (2023).
// Requires month in 1..12. For every int32 year the result is below 2^42.
constexpr std::uint64_t ShiftedDaysToFirstOfMonth(std::int32_t year, std::int32_t month) {
    const bool janOrFeb = month <= 2; // counted with the year before
    const auto y = static_cast<std::uint64_t>(year + YearShift - janOrFeb);   // (0, 2^32)
    const auto m = static_cast<std::uint64_t>(janOrFeb ? month + 12 : month); // [3, 14]
    const std::uint64_t daysBeforeMonth = (979 * m - 2919) / 32; // [0, 337], March is 0
    const std::uint64_t centuries = y / 100;
    return 365 * y + y / 4 - centuries + centuries / 4 + daysBeforeMonth; // y/400 == centuries/4
}

constexpr std::uint64_t ShiftedAnchor = ShiftedDaysToFirstOfMonth(2002, 12) + 30;

// The largest day each month's length rule lets through in a common year, by
// month - 1: 28 for February, 30 for the 30-day months, and any day for the
// 31-day months, which carry it on into the following ones.
constexpr std::array<std::int32_t, 12> LargestCommonYearDays = [] {
    std::array<std::int32_t, 12> largest{};
    for (std::size_t i = 0; i < largest.size(); ++i)
        largest[i] = MonthDays[i] == 0    ? 28
                     : MonthDays[i] == 30 ? 30
                                          : std::numeric_limits<std::int32_t>::max();
    return largest;
}();

// Requires month in 1..12. Only 29 February needs the leap rule, so the
// common case is one look-up and one comparison.
constexpr bool BreaksMonthLength(std::int32_t day, std::int32_t month, std::int32_t year) {
    if (day <= LargestCommonYearDays[static_cast<std::size_t>(month - 1)])
        return false;
    return !(month == 2 && day == 29 && IsLeapYear(year));
}

// Which rule a date that BreaksMonthLength broke.
constexpr std::string_view MonthLengthMessage(std::int32_t month, std::int32_t year) {
    if (month != 2)
        return ThirtyDayMonthMessage;
    return IsLeapYear(year) ? LeapFebruaryMessage : CommonFebruaryMessage;
}

constexpr TWeekdayResult Rejected(std::string_view message) {
    return {TWeekdayKind::Rejected, 0, message};
}

} // namespace

std::int64_t DaysFromAnchor(std::int32_t day, std::int32_t month, std::int32_t year) {
    const auto firstOfMonth = static_cast<std::int64_t>(ShiftedDaysToFirstOfMonth(year, month) -
                                                        ShiftedAnchor); // |.| < 2^40
    return firstOfMonth + (std::int64_t{day} - 1);
}

TWeekdayResult ComputeWeekday(std::int32_t day, std::int32_t month, std::int32_t year) {
    if (month < 1 || month > 12)
        return Rejected(MonthOutOfRangeMessage);
    if (BreaksMonthLength(day, month, year))
        return Rejected(MonthLengthMessage(month, year));

    constexpr std::int64_t Limit = std::numeric_limits<std::int32_t>::max();
    const std::int64_t days = DaysFromAnchor(day, month, year);
    if (days > Limit || days < -Limit)
        return Rejected(DateOutOfRangeMessage);

    // Unsigned remainders are cheaper; days + 7 * 2^31 is never negative.
    constexpr std::uint64_t SevenWeeksOfWraps = std::uint64_t{7} << 31;
    const auto index = static_cast<int>((static_cast<std::uint64_t>(days) + SevenWeeksOfWraps) % 7);
    return {TWeekdayKind::Weekday, index, WeekdayNames[static_cast<std::size_t>(index)]};
}
