// Number text against two yardsticks measured in the same run: nanoseconds per number for
// plain_number and the three pictures on a mix of coordinates, next to snprintf("%.3f") and
// std::to_chars fixed with 3 decimals on the same values. Run it on a Release build:
//   build-release/bench/number_text_bench
// The closing table gives each form's ratio to the yardsticks (above 1: faster than it), from
// the median CPU time of seven repetitions run in random order.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "numbers/number_text.h"

namespace {

// What a job writes: coordinates typed to thousandths, points computed on arcs and circles,
// depths stepped down in passes, feed rates and small whole numbers.
std::vector<float> coordinate_mix() {
  std::vector<float> values;
  for (int i = 0; i < 1024; ++i) {
    values.push_back(static_cast<float>((i * 7919 % 40001 - 20000) / 1000.0L));  // typed
    const long double angle = i * 0.0245L;
    values.push_back(static_cast<float>(2.5L + 1.375L * std::cos(angle)));         // arc X
    values.push_back(static_cast<float>(-1.25L + 1.375L * std::sin(angle)));       // arc Y
    values.push_back(static_cast<float>(-0.05L * (i % 40 + 1)));                   // depth
  }
  for (int i = 0; i < 256; ++i) {
    values.push_back(static_cast<float>(i % 4 == 0 ? 10 : i % 4 == 1 ? 5 : i % 25));  // feeds
  }
  return values;
}

const std::vector<float> kMix = coordinate_mix();

template <typename Write>
void run_over_mix(benchmark::State& state, Write write) {
  char text[64];
  for (auto _ : state) {
    for (const float v : kMix) {
      benchmark::DoNotOptimize(write(v, text));
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kMix.size()));
}

void plain_number(benchmark::State& state) {
  run_over_mix(state, [](float v, char* text) { return wux::write_plain_number(v, text); });
}

template <const char* picture>
void picture_number(benchmark::State& state) {
  run_over_mix(state,
               [](float v, char* text) { return wux::write_picture_number(v, picture, text); });
}

void snprintf_fixed_3(benchmark::State& state) {
  run_over_mix(state, [](float v, char* text) {
    return std::snprintf(text, 64, "%.3f", static_cast<double>(v));
  });
}

void to_chars_fixed_3(benchmark::State& state) {
  run_over_mix(state, [](float v, char* text) {
    return std::to_chars(text, text + 64, v, std::chars_format::fixed, 3).ptr - text;
  });
}

constexpr char kOneThree[] = "#.###", kTwoThree[] = "##.###", kOneOne[] = "#.#";

// The console table as usual, and each benchmark's CPU time per number kept for the ratios:
// the median of the repetitions, or the one run without repetitions. CPU time, not wall time,
// so that the other work of a shared machine does not count.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (!median && run.run_type != Run::RT_Iteration) continue;
      const double seconds =
          run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      per_number[run.run_name.function_name] = seconds * 1e9 / static_cast<double>(kMix.size());
    }
  }
  std::map<std::string, double> per_number;
};

}  // namespace

BENCHMARK(snprintf_fixed_3);
BENCHMARK(to_chars_fixed_3);
BENCHMARK(plain_number);
BENCHMARK(picture_number<kOneThree>)->Name("picture_number \"#.###\"");
BENCHMARK(picture_number<kTwoThree>)->Name("picture_number \"##.###\"");
BENCHMARK(picture_number<kOneOne>)->Name("picture_number \"#.#\"");

int main(int argc, char** argv) {
  // Repetitions in random order, so that a busy spell of the machine falls on the yardsticks and
  // the forms alike; flags given on the command line come later and win.
  std::vector<char*> args{argv[0]};
  std::string repetitions = "--benchmark_repetitions=7";
  std::string interleaving = "--benchmark_enable_random_interleaving=true";
  std::string report = "--benchmark_report_aggregates_only=true";
  for (std::string* flag : {&repetitions, &interleaving, &report}) args.push_back(flag->data());
  args.insert(args.end(), argv + 1, argv + argc);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto& ns = reporter.per_number;
  if (!ns.contains("snprintf_fixed_3") || !ns.contains("to_chars_fixed_3")) return 0;
  const double snprintf_ns = ns.at("snprintf_fixed_3"), to_chars_ns = ns.at("to_chars_fixed_3");
  std::printf("\n%zu numbers in the coordinate mix; snprintf %.1f ns, to_chars %.1f ns a number\n",
              kMix.size(), snprintf_ns, to_chars_ns);
  std::printf("%-26s %9s %16s %17s\n", "form", "ns/number", "vs to_chars (>=1)",
              "vs snprintf (>=5)");
  for (const auto& [name, form_ns] : ns) {
    if (name == "snprintf_fixed_3" || name == "to_chars_fixed_3") continue;
    std::printf("%-26s %9.1f %15.2fx %16.2fx\n", name.c_str(), form_ns, to_chars_ns / form_ns,
                snprintf_ns / form_ns);
  }
  benchmark::Shutdown();
  return 0;
}
