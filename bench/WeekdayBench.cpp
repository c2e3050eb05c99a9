// ComputeWeekday against the standard library's validated weekday, on the same
// random dates, and on years far from the anchor.
//   build/bench/weekday_bench
#include "calc/Weekday.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <random>
#include <vector>

namespace {

struct TDate {
    std::int32_t Day, Month, Year;
};

std::vector<TDate> RandomDates(std::int32_t firstYear, std::int32_t lastYear) {
    std::mt19937 random(20021231);
    std::uniform_int_distribution<std::int32_t> years(firstYear, lastYear);
    std::uniform_int_distribution<std::int32_t> months(1, 12);
    std::uniform_int_distribution<std::int32_t> days(1, 31); // some are rejected, as in use
    std::vector<TDate> dates(4096);
    for (TDate& date : dates)
        date = {days(random), months(random), years(random)};
    return dates;
}

const std::vector<TDate> NearDates = RandomDates(1900, 2050);
const std::vector<TDate> FarDates = RandomDates(-5'000'000, 5'000'000);

void RunComputeWeekday(benchmark::State& state, const std::vector<TDate>& dates) {
    for (auto _ : state)
        for (const TDate& d : dates)
            benchmark::DoNotOptimize(ComputeWeekday(d.Day, d.Month, d.Year));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(dates.size()));
}

void BM_ComputeWeekday_1900_2050(benchmark::State& state) {
    RunComputeWeekday(state, NearDates);
}

void BM_ComputeWeekday_FarYears(benchmark::State& state) {
    RunComputeWeekday(state, FarDates);
}

void BM_StdChronoWeekday_1900_2050(benchmark::State& state) {
    namespace chr = std::chrono;
    for (auto _ : state) {
        for (const TDate& d : NearDates) {
            const chr::year_month_day date{chr::year{d.Year},
                                           chr::month(static_cast<unsigned>(d.Month)),
                                           chr::day(static_cast<unsigned>(d.Day))};
            const unsigned index = date.ok() ? chr::weekday{chr::sys_days{date}}.c_encoding() : 7;
            benchmark::DoNotOptimize(index);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(NearDates.size()));
}

BENCHMARK(BM_StdChronoWeekday_1900_2050);
BENCHMARK(BM_ComputeWeekday_1900_2050);
BENCHMARK(BM_ComputeWeekday_FarYears);

} // namespace
