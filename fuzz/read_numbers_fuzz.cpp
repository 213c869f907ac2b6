// Reading numbers from a file against its item rules: blanks skipped before an item; an item runs
// to a blank, a comma or a CR (the LF after a CR taken with it); after a blank, one comma or one
// CR LF is taken as well; Ctrl-Z ends the file; an item reads as its number (0 without digits,
// text after it ignored), an overflow stops the run, and so does the end before an item. Read one
// number at a time and all at once, the values are the same.
// Input: the file's bytes.
#include <unistd.h>

#include <cstring>
#include <fstream>

#include "error_table/error_stop.h"
#include "console/files/files.h"
#include "console/input/console_input.h"
#include "numbers/number_item.h"
#include "fuzz_support.h"

namespace {

using namespace wux_fuzz;

enum class End { none, past_end, overflow };

// The values the rules give, up to the first stop.
std::vector<float> expected_values(std::string content, End& end) {
  content = content.substr(0, content.find('\x1a'));
  std::vector<float> values;
  std::size_t pos = 0;
  const std::size_t n = content.size();
  auto take_line_end = [&] {
    ++pos;  // the CR
    if (pos < n && content[pos] == '\n') ++pos;
  };
  for (;;) {
    while (pos < n && content[pos] == ' ') ++pos;
    if (pos == n) {
      end = End::past_end;
      return values;
    }
    const std::size_t start = pos;
    while (pos < n && content[pos] != ' ' && content[pos] != ',' && content[pos] != '\r') ++pos;
    const std::string item = content.substr(start, pos - start);
    if (pos < n) {
      if (content[pos] == '\r') {
        take_line_end();
      } else if (content[pos] == ',') {
        ++pos;
      } else {
        while (pos < n && content[pos] == ' ') ++pos;
        if (pos < n && content[pos] == ',') {
          ++pos;
        } else if (pos < n && content[pos] == '\r') {
          take_line_end();
        }
      }
    }
    wux::NumberItem number = wux::read_number_item(item);
    if (number.status == wux::NumberStatus::overflow) {
      end = End::overflow;
      return values;
    }
    values.push_back(number.value);
  }
}

// Reads count numbers at a time until the run would stop.
std::vector<float> read_all(std::size_t count, End& end) {
  wux::Files files;
  std::vector<float> values;
  try {
    wux::TextFile& file = files.open_file("FUZZ.TXT", wux::FileMode::reading);
    for (;;) {
      std::vector<float> more = wux::read_numbers(file, static_cast<int>(count));
      values.insert(values.end(), more.begin(), more.end());
    }
  } catch (const wux::ErrorStop& stop) {
    check(stop.error() == wux::Error::input_past_end || stop.error() == wux::Error::overflow,
          "reading stops only at the end or an overflow", std::string(wux::error_text(stop.error())));
    end = stop.error() == wux::Error::overflow ? End::overflow : End::past_end;
  }
  files.close_all_files();
  return values;
}

bool same(const std::vector<float>& a, const std::vector<float>& b, std::size_t length) {
  return a.size() >= length && b.size() >= length &&
         (length == 0 || std::memcmp(a.data(), b.data(), length * sizeof(float)) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static const std::filesystem::path dir = fuzz_directory("wux-fuzz-read");
  if (::chdir(dir.c_str()) != 0) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string content(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream out("FUZZ.TXT", std::ios::binary | std::ios::trunc);
    out << content;
  }
  End want_end = End::none;
  const std::vector<float> want = expected_values(content, want_end);

  End one_end = End::none;
  const std::vector<float> one = read_all(1, one_end);
  check(one.size() == want.size() && same(one, want, want.size()) && one_end == want_end,
        "the file's numbers one at a time", "got " + std::to_string(one.size()) + " values, expected " +
                                                std::to_string(want.size()));
  // Three at a time: the values are the same; a stop in the middle of a call hands back none of
  // that call's values.
  End three_end = End::none;
  const std::vector<float> three = read_all(3, three_end);
  check(three.size() == want.size() / 3 * 3 && same(three, want, three.size()) && three_end == want_end,
        "the file's numbers three at a time");
  return 0;
}
