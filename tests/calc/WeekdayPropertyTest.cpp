// Every day of years -10000..10000 against two independent references:
// the standard library's calendar, and a walk that advances one day at a time.
#include "calc/Weekday.h"

#include <chrono>
#include <gtest/gtest.h>

namespace {

namespace chr = std::chrono;

// Both ends, and the years just outside them that the tests also touch, lie inside std::chrono's
// year range of -32767..32767. Day counts stay under 4.4 million here, so the INT32_MAX limit
// plays no part.
constexpr int FirstYear = -10000;
constexpr int LastYear = 10000;

// Tuesday is index 0; std::chrono's c_encoding puts Sunday at 0.
int ReferenceWeekdayIndex(chr::sys_days date) {
    // Adding 5 equals subtracting 2 modulo 7: Tuesday 2 gives 0, Sunday 0 gives 5. Subtracting
    // would wrap, because c_encoding is unsigned and 2^32 is not a multiple of 7.
    return static_cast<int>((chr::weekday{date}.c_encoding() + 5) % 7);
}

// Resolves "last day of month/year" through the library, so the expected length owes nothing to
// MonthDays or IsLeapYear: February 1900 gives 28.
int ReferenceMonthLength(int month, int year) {
    const auto last = chr::year_month_day_last{chr::year{year} / chr::month(month) / chr::last};
    return static_cast<int>(static_cast<unsigned>(last.day()));
}

TEST(ComputeWeekdayProperty, AgreesWithStdChronoAndAdvancesOneDayAtATime) {
    const chr::sys_days anchor = chr::sys_days{chr::year{2002} / 12 / 31};
    // Seeds the walk with the eve of the first date, so that 1 January of FirstYear is already
    // checked as a step of one.
    std::int64_t previousCount = DaysFromAnchor(31, 12, FirstYear - 1);
    int previousIndex = ComputeWeekday(31, 12, FirstYear - 1).WeekdayIndex;
    int failures = 0;

    // The failure limit is tested between years only, so a year once begun is finished and may
    // report more than ten.
    for (int year = FirstYear; year <= LastYear && failures < 10; ++year) {
        for (int month = 1; month <= 12; ++month) {
            const int length = ReferenceMonthLength(month, year);
            for (int day = 1; day <= length; ++day) {
                const chr::sys_days date{chr::year{year} / chr::month(month) / chr::day(day)};
                const TWeekdayResult result = ComputeWeekday(day, month, year);
                const std::int64_t count = DaysFromAnchor(day, month, year);

                // The order matters: the index must equal the reference, hence lie in 0..6, before
                // it is used to look up the name.
                const bool ok = result.Kind == TWeekdayKind::Weekday &&
                                result.WeekdayIndex == ReferenceWeekdayIndex(date) &&
                                result.Text == WeekdayNames[result.WeekdayIndex] &&
                                count == (date - anchor).count() && count == previousCount + 1 &&
                                result.WeekdayIndex == (previousIndex + 1) % 7;
                if (!ok)
                    ADD_FAILURE() << day << '.' << month << '.' << year << " gave " << result.Text
                                  << ", count " << count;
                failures += !ok;
                // Updated after a failure too, so one wrong day spoils at most its own check and
                // the next day's step, not the rest of the walk.
                previousCount = count;
                previousIndex = result.WeekdayIndex;
            }
        }
    }
}

TEST(ComputeWeekdayProperty, DaysOutsideTheMonthCarryIntoTheNeighbouringMonths) {
    // 7 shares no factor with 400, so the steps still reach every place in the leap-year cycle.
    for (int year = FirstYear; year <= LastYear; year += 7) {
        for (int month = 1; month <= 12; ++month) {
            const int length = ReferenceMonthLength(month, year);
            const int previousLength =
                ReferenceMonthLength(month == 1 ? 12 : month - 1, month == 1 ? year - 1 : year);
            const int nextMonth = month == 12 ? 1 : month + 1;
            const int nextYear = month == 12 ? year + 1 : year;
            // Day 0 is the last day of the month before.
            ASSERT_EQ(DaysFromAnchor(0, month, year),
                      DaysFromAnchor(previousLength, month == 1 ? 12 : month - 1,
                                     month == 1 ? year - 1 : year));
            // One past the last day is the first of the next month.
            ASSERT_EQ(DaysFromAnchor(length + 1, month, year),
                      DaysFromAnchor(1, nextMonth, nextYear));
            // Only February and the 30-day months refuse the day after their last.
            const bool limited = month == 2 || length == 30;
            // DaysFromAnchor carries any day, but ComputeWeekday applies the length rules first:
            // 32 January is accepted, 29 February 1900 is not.
            ASSERT_EQ(ComputeWeekday(length + 1, month, year).Kind,
                      limited ? TWeekdayKind::Rejected : TWeekdayKind::Weekday)
                << month << '/' << year;
        }
    }
}

TEST(IsLeapYear, MatchesStdChronoOverTheWholeRange) {
    for (int year = FirstYear; year <= LastYear; ++year)
        ASSERT_EQ(IsLeapYear(year), chr::year{year}.is_leap()) << year;
}

} // namespace
