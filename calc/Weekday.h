// The weekday calculation: which day of the week a date falls on, in Slovak.
//
// Pure C++ with no state: every function may be called from anywhere, any
// number of times, in any order.
//
// The calendar is the proleptic Gregorian one of ISO 8601, with a year 0 and
// negative years (year 0 is 1 BC). Days are counted from Tuesday 31 December
// 2002, which is day 0; Wednesday 1 January 2003 is day 1.
//
//   ComputeWeekday(1, 1, 2003)    -> Weekday,  1, "streda"
//   ComputeWeekday(1, 1, 1900)    -> Weekday,  6, "pondelok"
//   ComputeWeekday(30, 2, 2000)   -> Rejected,    LeapFebruaryMessage
//   ComputeWeekday(29, 2, 1900)   -> Rejected,    CommonFebruaryMessage
//   ComputeWeekday(31, 4, 2024)   -> Rejected,    ThirtyDayMonthMessage
//   ComputeWeekday(32, 1, 2003)   -> Weekday,  4, "sobota"   (= 1 February 2003)
//   ComputeWeekday(0, 1, 2003)    -> Weekday,  0, "utorok"   (= 31 December 2002)
//   ComputeWeekday(1, 13, 2003)   -> Rejected,    MonthOutOfRangeMessage
//
// A day beyond its month's length (but for February and the 30-day months,
// whose limits are checked) is carried on into the following months, and a
// day below 1 back into the preceding ones.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

enum class TWeekdayKind { Weekday, Rejected };

struct TWeekdayResult {
    TWeekdayKind Kind;
    int WeekdayIndex;      // 0..6, Tuesday first; meaningful for Weekday only
    std::string_view Text; // UTF-8 weekday name or message, in static storage
};

// Validates the date, then names its weekday. The rules are tried in this
// order and the first that matches decides:
//   month outside 1..12                    -> Rejected, MonthOutOfRangeMessage
//   February, day > 29, leap year          -> Rejected, LeapFebruaryMessage
//   February, day > 28, common year        -> Rejected, CommonFebruaryMessage
//   April, June, September, November, > 30 -> Rejected, ThirtyDayMonthMessage
//   more than INT32_MAX days from day 0    -> Rejected, DateOutOfRangeMessage
//   otherwise                              -> Weekday
// Defined for every int32 triple; costs the same for any of them.
TWeekdayResult ComputeWeekday(std::int32_t day, std::int32_t month, std::int32_t year);

// True for the Gregorian leap years: divisible by 4, except the century years
// not divisible by 400. 2000, 0 and -400 are leap years; 1900, 2100, -100 are not.
constexpr bool IsLeapYear(std::int32_t year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// Days of months 1..12, stored at index month - 1. February holds 0: its
// length always comes from IsLeapYear.
inline constexpr std::array<std::int32_t, 12> MonthDays = {31, 0,  31, 30, 31, 30,
                                                           31, 31, 30, 31, 30, 31};

// Indexed by the day count modulo 7; index 0 is the weekday of day 0.
inline constexpr std::array<std::string_view, 7> WeekdayNames = {
    "utorok", "streda", "štvrtok", "piatok", "sobota", "nedeľa", "pondelok"};

inline constexpr std::string_view LeapFebruaryMessage = "Je to priestupný rok, február má 29 dní.";
inline constexpr std::string_view CommonFebruaryMessage =
    "Nie je to priestupný rok, február má 28 dní.";
// The blank before the full stop is part of the program's text.
inline constexpr std::string_view ThirtyDayMonthMessage =
    "Apríl, jún, september a november majú iba 30 dní .";
inline constexpr std::string_view MonthOutOfRangeMessage = "Mesiac musí byť od 1 do 12.";
inline constexpr std::string_view DateOutOfRangeMessage =
    "Dátum je mimo rozsahu, ktorý program vie spočítať.";

// The signed number of days from 31 December 2002 to the date, with a day
// outside the month's length carried into the neighbouring months. Requires
// month in 1..12; exact for every int32 day and year (|result| < 2^40).
//   DaysFromAnchor(31, 12, 2002) ==  0
//   DaysFromAnchor(1, 1, 2003)   ==  1
//   DaysFromAnchor(1, 1, 1900)   == -37619
std::int64_t DaysFromAnchor(std::int32_t day, std::int32_t month, std::int32_t year);
