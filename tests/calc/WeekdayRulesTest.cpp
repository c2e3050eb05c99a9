// The rules and the cases that matter, one row each, with the reason it is here.
#include "calc/Weekday.h"

#include <climits>
#include <gtest/gtest.h>

namespace {

// One row of the table: the arguments in ComputeWeekday's order, then the expected outcome. Text
// is a weekday name for an accepted date and a message for a refused one. Why takes no part in the
// comparison; it only explains a failing row.
struct TCase {
    std::int32_t Day, Month, Year;
    TWeekdayKind Kind;
    std::string_view Text;
    const char* Why;
};

constexpr auto W = TWeekdayKind::Weekday;
constexpr auto R = TWeekdayKind::Rejected;

// Rows that break two rules at once fix the order of the checks: 30 February 2001 is over both
// February limits and gets the common-year text, and month INT_MAX is refused before its length is
// looked up. At the range ends, 1 January 2003 is day 1, so day INT_MAX gives 1 + (INT_MAX - 1) =
// INT_MAX, whose remainder by 7 is 1, "streda". Day INT_MIN + 1 gives -INT_MAX, "pondelok", and
// INT_MIN lands one day beyond the limit.
const TCase Cases[] = {
    // The anchor and its neighbours.
    {31, 12, 2002, W, "utorok", "day 0 of the count"},
    {30, 12, 2002, W, "pondelok", "the day before the anchor"},
    {1, 1, 2003, W, "streda", "day 1 of the count"},
    {24, 12, 2003, W, "streda", "late in the first counted year"},
    {1, 1, 2050, W, "sobota", "top of the window's year range"},
    {31, 12, 2050, W, "sobota", "last day of the window's year range"},

    // February and the leap rule; the first matching rule decides.
    {29, 2, 2000, W, "utorok", "2000 is divisible by 400: leap"},
    {30, 2, 2000, R, LeapFebruaryMessage, "too long in a leap year"},
    {29, 2, 2001, R, CommonFebruaryMessage, "too long in a common year"},
    {30, 2, 2001, R, CommonFebruaryMessage, "30 February of a common year names the 28-day rule"},
    {28, 2, 2001, W, "streda", "last day of a common February"},

    // Century years: Gregorian, not divisible-by-4.
    {1, 1, 1900, W, "pondelok", "1900 began on a Monday"},
    {28, 2, 1900, W, "streda", "1900 is not leap, so January and February are not shifted"},
    {29, 2, 1900, R, CommonFebruaryMessage, "29 February 1900 never existed"},
    {1, 3, 1900, W, "štvrtok", "first day after the missing leap day"},
    {29, 2, 2100, R, CommonFebruaryMessage, "2100 is a common year"},
    {29, 2, -100, R, CommonFebruaryMessage, "-100 is a common year"},
    {29, 2, 0, W, "utorok", "year 0 is divisible by 400: leap"},
    {29, 2, -400, W, "utorok", "-400 is leap"},
    {29, 2, -4, W, "štvrtok", "negative multiples of 4 are leap"},
    {29, 2, -1, R, CommonFebruaryMessage, "-1 is common (remainder taken with truncation)"},

    // The 30-day months.
    {31, 4, 2024, R, ThirtyDayMonthMessage, "April"},
    {31, 6, 2024, R, ThirtyDayMonthMessage, "June"},
    {31, 9, 2024, R, ThirtyDayMonthMessage, "September"},
    {31, 11, 2024, R, ThirtyDayMonthMessage, "November"},
    {30, 11, 2024, W, "sobota", "last day of a 30-day month"},
    {31, 3, 2024, W, "nedeľa", "March has 31 days"},

    // Days carried into the neighbouring months, in every year.
    {32, 1, 2003, W, "sobota", "= 1 February 2003"},
    {40, 1, 2003, W, "nedeľa", "= 9 February 2003"},
    {32, 12, 2002, W, "streda", "= 1 January 2003, across the anchor"},
    {0, 3, 2000, W, "utorok", "= 29 February 2000"},
    {0, 1, 2003, W, "utorok", "= 31 December 2002, a day below 1 after the anchor"},
    {-1, 5, 2024, W, "pondelok", "= 29 April 2024"},

    // Months outside 1..12 are never looked up.
    {1, 0, 2003, R, MonthOutOfRangeMessage, "month 0"},
    {1, 13, 2003, R, MonthOutOfRangeMessage, "month 13 is not January of the next year"},
    {31, -1, 1900, R, MonthOutOfRangeMessage, "negative month"},
    {1, INT_MIN, 2003, R, MonthOutOfRangeMessage, "smallest month"},
    {30, INT_MAX, 2001, R, MonthOutOfRangeMessage, "largest month, before the February rules"},

    // Both ends of the 32-bit day count.
    {INT_MAX, 1, 2003, W, "streda", "day count exactly INT32_MAX"},
    {INT_MAX, 1, 2004, R, DateOutOfRangeMessage, "day count above INT32_MAX"},
    {INT_MIN + 1, 1, 2003, W, "pondelok", "day count exactly -INT32_MAX"},
    {INT_MIN, 1, 2003, R, DateOutOfRangeMessage,
     "day count of INT32_MIN is more than INT32_MAX away"},
    {1, 1, INT_MAX, R, DateOutOfRangeMessage, "largest year"},
    {1, 1, INT_MIN, R, DateOutOfRangeMessage, "smallest year"},
    {INT_MIN, 12, INT_MAX, R, DateOutOfRangeMessage, "no day pulls the largest year back in"},
    {INT_MAX, 2, INT_MIN, R, LeapFebruaryMessage, "the month rules come before the range"},
    {1, 1, 5'000'000, W, "sobota", "a far year, still in range"},
};

TEST(ComputeWeekday, FollowsEachRule) {
    for (const TCase& c : Cases) {
        // Lives for one pass of the loop, so the date and reason are attached to that row's
        // failures alone.
        SCOPED_TRACE(testing::Message()
                     << c.Day << '.' << c.Month << '.' << c.Year << ": " << c.Why);
        const TWeekdayResult result = ComputeWeekday(c.Day, c.Month, c.Year);
        // EXPECT rather than ASSERT, so a failing row does not hide those after it.
        EXPECT_EQ(result.Kind, c.Kind);
        EXPECT_EQ(result.Text, c.Text);
        // A refused date carries index 0, which would name "utorok", so the index is compared for
        // accepted dates only.
        if (result.Kind == TWeekdayKind::Weekday) {
            // Ties the index to the text, which the checks above leave open. at() throws for an
            // index outside 0..6, and a negative one becomes a huge std::size_t and throws as
            // well, so a bad index fails the test instead of reading past the array.
            EXPECT_EQ(WeekdayNames.at(static_cast<std::size_t>(result.WeekdayIndex)), c.Text);
        }
    }
}

TEST(ComputeWeekday, MessagesAreTheProgramsOwnTexts) {
    // Byte for byte, blank before the full stop included: users and tools match them.
    EXPECT_EQ(LeapFebruaryMessage, "Je to priestupn\u00fd rok, febru\u00e1r m\u00e1 29 dn\u00ed.");
    EXPECT_EQ(CommonFebruaryMessage,
              "Nie je to priestupn\u00fd rok, febru\u00e1r m\u00e1 28 dn\u00ed.");
    EXPECT_EQ(ThirtyDayMonthMessage,
              "Apr\u00edl, j\u00fan, september a november maj\u00fa iba 30 dn\u00ed .");
    EXPECT_EQ(MonthOutOfRangeMessage, "Mesiac mus\u00ed by\u0165 od 1 do 12.");
    // Indices 2 and 5 are the two weekday names with letters outside ASCII, the ones an encoding
    // mistake would alter.
    EXPECT_EQ(WeekdayNames[2], "\u0161tvrtok");
    EXPECT_EQ(WeekdayNames[5], "nede\u013ea");
}

} // namespace
