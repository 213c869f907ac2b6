// `wux check --no-stock` allocates nothing per line once the first lines have given the reader
// its storage: reading a file twice as long costs the same number of allocations. The global
// operator new is replaced here to count them, which is why these tests are an executable of
// their own.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <streambuf>
#include <string>
#include <unistd.h>
#include <vector>

#include "readback/commands/readback_commands.h"

#if defined(__SANITIZE_ADDRESS__)
#define WUX_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WUX_ADDRESS_SANITIZER 1
#endif
#endif

namespace {

std::atomic<long> allocations{0};
bool counting = false;

}  // namespace

// AddressSanitizer keeps operator new for itself, to watch each allocation; there the counter
// is left out and the tests say why they do not run.
#ifndef WUX_ADDRESS_SANITIZER
void* operator new(std::size_t size) {
  if (counting) ++allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif

namespace {

// Takes the report and keeps none of it, so that its length does not change what is allocated.
struct Discard : std::streambuf {
  int overflow(int c) override { return c; }
};

// The allocations of `wux check --no-stock` on a file of `repeats` times `block`.
long allocations_checking(const std::string& block, int repeats) {
  auto folder = std::filesystem::temp_directory_path() /
                ("wux_allocation_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::string file = (folder / "PART.NGC").string();
  {
    std::ofstream out(file, std::ios::binary);
    out << "G20 G90 G17 (JOB HEADER)\nM3 S1000\n";
    for (int n = 0; n < repeats; ++n) out << block;
    out << "M5\nM30\n";
  }
  std::vector<std::string> words = {"check", "--no-stock", file};
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  Discard discard;
  std::ostream out(&discard);
  std::ostream err(&discard);
  allocations = 0;
  counting = true;
  int status = wux::readback::check_command(static_cast<int>(argv.size()), argv.data(), out, err);
  counting = false;
  std::filesystem::remove_all(folder);
  EXPECT_EQ(status, 0) << block;
  return allocations;
}

TEST(ReaderAllocation, ALineCostsNoAllocationOnceTheFirstLinesAreRead) {
#ifdef WUX_ADDRESS_SANITIZER
  GTEST_SKIP() << "AddressSanitizer replaces operator new itself: allocations are not counted";
#endif
  struct Case {
    const char* what;
    std::string block;  // repeated 200 and 400 times
  };
  const Case cases[] = {
      {"moves with comments, short and long",
       "(THIS IS FEATURE #1)\n"
       "G00 Z0.1\n"
       "N10 G00 X0.1250 Y0.1250 (A COMMENT LONGER THAN A SHORT STRING HOLDS)\n"
       "G01 Z-0.0100 F10.0 (PLUNGE)\n"
       "X8.8750 F5.0 ; the rest of the line\n"
       "G02 X8.8750 Y0.6250 I0 J0.2500\n"
       "g1 x 0.1250 y0.6250\n"
       "(END OF FEATURE #1)\n"
       "\n"},
      {"parameters and expressions",
       "#1 = [#1 + 0.001] #2 = 0.5\n"
       "#<depth> = [-0.01 * 2] #<_safe_height_above_the_part> = 0.1\n"
       "G01 X[#1 * 2 + 1] Y[SIN[30] + ABS[-1] / 2] Z#<depth> F[10 / 2]\n"
       "G00 Z#<_Safe_Height_Above_The_Part>\n"
       "X[[1 + 2] * [3 - 1] ** 2 MOD 7] Y#2\n"},
  };
  for (const Case& c : cases) {
    long once = allocations_checking(c.block, 200);
    long twice = allocations_checking(c.block, 400);
    EXPECT_GT(once, 0) << c.what << ": the counter counts nothing";
    EXPECT_EQ(twice, once) << c.what << ": " << (twice - once) / 200.0
                           << " allocations for each further copy of the lines";
  }
}

}  // namespace
