// libFuzzer target: any three int32 values. Checks what must hold for all of them:
// a result that is one of the program's texts, a weekday that follows from the
// day count, and the next day being the next weekday.
#include "calc/Weekday.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace {

bool IsMessage(std::string_view text) {
    return text == LeapFebruaryMessage || text == CommonFebruaryMessage ||
           text == ThirtyDayMonthMessage || text == MonthOutOfRangeMessage ||
           text == DateOutOfRangeMessage;
}

void Check(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::int32_t v[3] = {};
    std::memcpy(v, data, std::min(size, sizeof v));
    const auto [day, month, year] = v;

    const TWeekdayResult result = ComputeWeekday(day, month, year);
    if (result.Kind == TWeekdayKind::Rejected) {
        Check(IsMessage(result.Text));
        return 0;
    }
    Check(month >= 1 && month <= 12);
    Check(result.WeekdayIndex >= 0 && result.WeekdayIndex <= 6);
    Check(result.Text == WeekdayNames[static_cast<std::size_t>(result.WeekdayIndex)]);

    const std::int64_t count = DaysFromAnchor(day, month, year);
    Check(count >= -2147483647 && count <= 2147483647);
    Check(((count % 7) + 7) % 7 == result.WeekdayIndex);

    // Where the standard library's calendar reaches, it names the same weekday.
    namespace chr = std::chrono;
    const chr::year_month_day date{chr::year{year}, chr::month(static_cast<unsigned>(month)),
                                   chr::day(static_cast<unsigned>(std::clamp(day, 0, 255)))};
    if (year >= -32767 && year <= 32767 && date.ok()) {
        const chr::sys_days anchor{chr::year{2002} / 12 / 31};
        Check(count == (chr::sys_days{date} - anchor).count());
        Check(static_cast<int>((chr::weekday{chr::sys_days{date}}.c_encoding() + 5) % 7) ==
              result.WeekdayIndex);
    }

    // In a 31-day month the next day is never refused by the month rules.
    if (MonthDays[month - 1] == 31 && day < 2147483647) {
        const TWeekdayResult next = ComputeWeekday(day + 1, month, year);
        Check(DaysFromAnchor(day + 1, month, year) == count + 1);
        if (count < 2147483647)
            Check(next.Kind == TWeekdayKind::Weekday &&
                  next.WeekdayIndex == (result.WeekdayIndex + 1) % 7);
        else
            Check(next.Text == DateOutOfRangeMessage);
    }
    return 0;
}
