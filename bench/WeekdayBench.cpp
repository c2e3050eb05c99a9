// ComputeWeekday against the standard library's validated weekday on the same
// random dates, each loop handing the same output (an int, 7 for a rejected
// date) to DoNotOptimize. Both are inlined into their loops: the benchmark
// compiles the calculation's source with link-time optimisation.
//   build/bench/weekday_bench
//
// Two sets of dates: 4096, which the branch predictor learns after a few
// passes, and 4 million, which it cannot.
#include "calc/Weekday.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <random>
#include <vector>

namespace {

struct TDate {
    std::int32_t Day, Month, Year;
};

std::vector<TDate> RandomDates(std::size_t count, std::int32_t firstYear, std::int32_t lastYear) {
    std::mt19937 random(20021231);
    std::uniform_int_distribution<std::int32_t> years(firstYear, lastYear);
    std::uniform_int_distribution<std::int32_t> months(1, 12);
    std::uniform_int_distribution<std::int32_t> days(1, 31); // some are rejected, as in use
    std::vector<TDate> dates(count);
    for (TDate& date : dates)
        date = {days(random), months(random), years(random)};
    return dates;
}

constexpr std::size_t LearnableCount = 4096;
constexpr std::size_t UnlearnableCount = 4'000'000;

const std::vector<TDate>& NearDates() {
    static const std::vector<TDate> dates = RandomDates(LearnableCount, 1900, 2050);
    return dates;
}
const std::vector<TDate>& ManyNearDates() {
    static const std::vector<TDate> dates = RandomDates(UnlearnableCount, 1900, 2050);
    return dates;
}
const std::vector<TDate>& FarDates() {
    static const std::vector<TDate> dates = RandomDates(LearnableCount, -5'000'000, 5'000'000);
    return dates;
}

int ComputeWeekdayIndex(const TDate& d) {
    const TWeekdayResult result = ComputeWeekday(d.Day, d.Month, d.Year);
    return result.Kind == TWeekdayKind::Weekday ? result.WeekdayIndex : 7;
}

int StdChronoWeekdayIndex(const TDate& d) {
    namespace chr = std::chrono;
    const chr::year_month_day date{chr::year{d.Year}, chr::month(static_cast<unsigned>(d.Month)),
                                   chr::day(static_cast<unsigned>(d.Day))};
    return date.ok() ? static_cast<int>(chr::weekday{chr::sys_days{date}}.c_encoding()) : 7;
}

template <int (*WeekdayIndex)(const TDate&)>
void Run(benchmark::State& state, const std::vector<TDate>& dates) {
    for (auto _ : state)
        for (const TDate& d : dates) {
            int index = WeekdayIndex(d);
            benchmark::DoNotOptimize(index);
        }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(dates.size()));
}

void BM_StdChrono_1900_2050(benchmark::State& state) {
    Run<StdChronoWeekdayIndex>(state, NearDates());
}
void BM_ComputeWeekday_1900_2050(benchmark::State& state) {
    Run<ComputeWeekdayIndex>(state, NearDates());
}
void BM_StdChrono_1900_2050_Unlearnable(benchmark::State& state) {
    Run<StdChronoWeekdayIndex>(state, ManyNearDates());
}
void BM_ComputeWeekday_1900_2050_Unlearnable(benchmark::State& state) {
    Run<ComputeWeekdayIndex>(state, ManyNearDates());
}
void BM_ComputeWeekday_FarYears(benchmark::State& state) {
    Run<ComputeWeekdayIndex>(state, FarDates());
}

BENCHMARK(BM_StdChrono_1900_2050);
BENCHMARK(BM_ComputeWeekday_1900_2050);
BENCHMARK(BM_StdChrono_1900_2050_Unlearnable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComputeWeekday_1900_2050_Unlearnable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComputeWeekday_FarYears);

} // namespace
