// A word's number on the reader's two paths: the fast one (plain_word), which takes the plain
// numbers most lines hold, and the slow one (read_written_number), which holds every other form
// to each rule in turn. Wherever the fast path takes a number, the slow one must read the same
// text to the same end, with no fault and no blank inside, to the same double, bit for bit.
// Input: the bytes after a word's letter, any bytes.
#include <cstring>
#include <string>
#include <string_view>

#include "readback/reading/word_lexer.h"
#include "fuzz_support.h"

namespace {

using namespace wux_fuzz;
using wux::readback::NumberFault;

std::string shown(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* p = reinterpret_cast<const char*>(data);
  const char* stop = p + size;
  const char* fast_end = nullptr;
  double fast = 0;
  if (!wux::readback::plain_word(p, stop, fast_end, fast)) return 0;
  std::string_view written(p, static_cast<std::size_t>(fast_end - p));
  check(wux::readback::written_number_end(p, stop) == fast_end,
        "the fast path ends the number where the slow one does", shown(std::string_view(p, size)));
  std::string compact;
  wux::readback::WrittenNumber slow = wux::readback::read_written_number(written, compact);
  check(slow.fault == NumberFault::none, "the slow path reads what the fast one takes",
        shown(written));
  check(!slow.blank_inside, "the fast path takes no number with a blank inside", shown(written));
  check(std::memcmp(&fast, &slow.value, sizeof fast) == 0, "both paths read the same double",
        shown(written) + " " + std::to_string(fast) + " " + std::to_string(slow.value));
  return 0;
}
