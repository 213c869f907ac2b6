// The sweep of number text over every finite float: all 2^32 bit patterns but the 2^24 that are
// not finite, each written in the four forms (plain_number, "#.###", "##.###", "#.#") and
// compared with the reference digit strings. Run by hand on a Release build:
//   build-release/tests/number_sweep [threads] [first-pattern last-pattern]
// It prints its progress, every difference (the first 20) and the time taken; it exits 0 only
// when there is no difference.
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "numbers/number_text.h"
#include "support/number_text_cases.h"
#include "support/reference_number_text.h"

namespace {

// Each atomic add hands a worker 2^20 patterns, so the full range of 2^32 is dealt out in 4096
// chunks and the shared counter is touched rarely.
constexpr std::uint64_t kChunk = 1 << 20;

struct Sweep {
  // The end is exclusive, and 2^32 does not fit in 32 bits, hence the 64-bit fields.
  std::uint64_t first = 0, end = std::uint64_t{1} << 32;
  // An offset from first, not a pattern. It runs past the range, since workers add a chunk before
  // they find nothing is left.
  std::atomic<std::uint64_t> next{0};
  std::atomic<std::uint64_t> compared{0};
  std::atomic<std::uint64_t> differences{0};
  std::mutex report;
};

void report_difference(Sweep& sweep, const char* form, std::uint32_t bits, const std::string& got,
                       const std::string& expected) {
  // fetch_add returns the count before this one, so values 0 to 19 print and later differences are
  // still counted, which the exit status relies on.
  if (sweep.differences.fetch_add(1) >= 20) return;
  std::lock_guard lock(sweep.report);
  std::printf("DIFFERENCE %s bits 0x%08x (%.9g): \"%s\", reference \"%s\"\n", form, bits,
              std::bit_cast<float>(bits), got.c_str(), expected.c_str());
  std::fflush(stdout);
}

void work(Sweep& sweep) {
  char text[wux::picture_number_capacity(8)];
  for (;;) {
    const std::uint64_t start = sweep.first + sweep.next.fetch_add(kChunk);
    if (start >= sweep.end) return;
    const std::uint64_t stop = std::min(start + kChunk, sweep.end);
    std::uint64_t compared = 0;
    for (std::uint64_t pattern = start; pattern < stop; ++pattern) {
      // The loop counts in 64 bits because a 32-bit counter would wrap to 0 after 0xFFFFFFFF and
      // never reach the end.
      const auto bits = static_cast<std::uint32_t>(pattern);
      if (!wux_test::is_finite_pattern(bits)) continue;
      const float v = std::bit_cast<float>(bits);
      std::string got(text, wux::write_plain_number(v, text));
      std::string expected = wux_test::reference::plain_number(v);
      if (got != expected) report_difference(sweep, "plain_number", bits, got, expected);
      for (const std::string_view picture : wux_test::kPictures) {
        // The buffer is shared by all four forms, so each result is copied out, by its returned
        // length, before the next call overwrites it.
        got.assign(text, wux::write_picture_number(v, picture, text));
        expected = wux_test::reference::picture_number(v, picture);
        // The form is printed with %s, so the pictures must be null-terminated.
        if (got != expected) report_difference(sweep, picture.data(), bits, got, expected);
      }
      ++compared;
    }
    // Added once per chunk to spare the shared atomic; a pattern counts once, not once per form.
    sweep.compared += compared;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const unsigned threads = argc > 1 ? static_cast<unsigned>(std::atoi(argv[1])) : 8;
  Sweep sweep;
  // Both patterns are needed; a lone first pattern is ignored and the full range is swept.
  if (argc > 3) {
    sweep.first = std::strtoull(argv[2], nullptr, 0);
    // The last pattern is inclusive on the command line: 0x3f800000 given twice sweeps just 1.0.
    sweep.end = std::strtoull(argv[3], nullptr, 0) + 1;
  }
  const auto began = std::chrono::steady_clock::now();
  std::vector<std::thread> workers;
  // std::thread copies its arguments and a Sweep cannot be copied, so it goes by reference and
  // must outlive the joins below.
  for (unsigned i = 0; i < threads; ++i) workers.emplace_back(work, std::ref(sweep));
  const std::uint64_t total = sweep.end - sweep.first;
  for (;;) {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    // This measures chunks handed out, not finished, and is capped because next overshoots.
    const std::uint64_t done = std::min(sweep.next.load(), total);
    if (done >= total) break;
    static std::uint64_t shown = 0;
    // Progress is shown in steps of 5%: 300 of 4096 chunks give 300 * 20 / 4096 = 1, printed as
    // 5%.
    if (done * 20 / total != shown) {
      shown = done * 20 / total;
      const double seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
      std::printf("%3d%% handed out after %.0f s\n", static_cast<int>(shown * 5), seconds);
      std::fflush(stdout);
    }
  }
  // Workers may still be comparing their last chunks here; the totals are final only after the
  // joins.
  for (auto& worker : workers) worker.join();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  std::printf("%llu finite floats in 4 forms compared, %llu differences, %.1f s on %u threads\n",
              static_cast<unsigned long long>(sweep.compared.load()),
              static_cast<unsigned long long>(sweep.differences.load()), seconds, threads);
  return sweep.differences.load() == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
