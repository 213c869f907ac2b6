// The yardstick of the read-back benchmark: the least any reader of a G-code file does. It reads
// the file in 64 KiB pieces, splits each line into its words (a letter and the number after
// it), passes over comments in parentheses and after ';', and converts every number with
// std::from_chars. It knows no codes, modes or rules. It prints the lines, the words and the sum
// of the numbers, so that none of the work can be left out.
//     line_tokeniser FILE
#include <charconv>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <vector>

namespace {

constexpr std::size_t kPiece = 1 << 16;

struct Counts {
  unsigned long long lines = 0;
  unsigned long long words = 0;
  double sum = 0;
};

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

void tokenise(const char* at, const char* end, Counts& counts) {
  ++counts.lines;
  while (at < end) {
    char c = *at;
    if (c == '(') {
      const void* close = std::memchr(at, ')', static_cast<std::size_t>(end - at));
      at = close ? static_cast<const char*>(close) + 1 : end;
    } else if (c == ';') {
      return;
    } else if (is_letter(c)) {
      ++at;
      while (at < end && is_blank(*at)) ++at;
      if (at < end && *at == '+') ++at;
      double value = 0;
      auto [next, error] = std::from_chars(at, end, value);
      if (error == std::errc()) {
        ++counts.words;
        counts.sum += value;
        at = next;
      }
    } else {
      ++at;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: line_tokeniser FILE\n");
    return 2;
  }
  std::FILE* file = std::fopen(argv[1], "rb");
  if (!file) {
    std::perror(argv[1]);
    return 1;
  }
  // A piece is read after what is left of the line the last one cut, which grows the buffer
  // only for a line longer than a piece.
  std::vector<char> buffer(2 * kPiece);
  std::size_t kept = 0;
  Counts counts;
  for (;;) {
    if (buffer.size() - kept < kPiece) buffer.resize(kept + kPiece);
    std::size_t got = std::fread(buffer.data() + kept, 1, kPiece, file);
    std::size_t filled = kept + got;
    const char* start = buffer.data();
    const char* end = start + filled;
    for (;;) {
      const void* lf = std::memchr(start, '\n', static_cast<std::size_t>(end - start));
      if (!lf) break;
      tokenise(start, static_cast<const char*>(lf), counts);
      start = static_cast<const char*>(lf) + 1;
    }
    kept = static_cast<std::size_t>(end - start);
    if (got == 0) {
      if (kept > 0) tokenise(start, end, counts);
      break;
    }
    std::memmove(buffer.data(), start, kept);
  }
  bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) {
    std::perror(argv[1]);
    return 1;
  }
  std::printf("%llu lines, %llu words, sum %.17g\n", counts.lines, counts.words, counts.sum);
  return 0;
}
