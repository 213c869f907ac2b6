// Whole sessions in one process on the in-memory host, held to what every run must give: it
// ends with status 0, 1 or 130; every write to the output file ends a line, and the file is whole
// CR LF lines (no line end inside a line); a run that ends normally shows the summary, whose count
// is the number of lines in the file, and its file ends with M5 or M30; each feature finished on
// the screen has its end line in the file, and in a normal run each depth step shown has its
// comment lines; a run stopped by an error shows one report; no file is left open; the parameter
// file is one whole line.
// Input: the typed lines, split at LF; the session reads nothing else. A first line "#F", an
// optional letter and digits n is no typed line: the n-th call (counted from 0) of any file's
// write, or of the open, close, read or sync the letter o, c, r or s names, then fails with a
// device error.
// The host holds WUXPARAM.PAR and a small path data file PATH1.TXT; no file may grow beyond
// 256 KB, so that a long but finite feature ends with "Disk full" instead of running for long.
#include <cstdint>
#include <map>
#include <sstream>
#include <string>

#include "console/input/console.h"
#include "fuzz_support.h"
#include "session/program.h"
#include "support/memory_host.h"

namespace {

using namespace wux_fuzz;
using wux_test::MemoryHost;

const std::string kParameters = "/work/WUXPARAM.PAR";
// Tool 0.25, vertical feed 10, vertical increment 0.125, horizontal feed 5, radial increment
// 0.125, home (1.5, 2), end position 1.
const std::string kParameterLine =
    " .25          10            .125          5             .125          1.5           2    "
    "         1 \r\n";
// Three points: a line up to (0, 2) and a clockwise half circle back; depths 0 to -0.25.
const std::string kPathFile = "3, 0, -0.25, 0.125\r\n1, 0, 0, 0, 0\r\n1, 0, 2, 0, 0\r\n2, 0, 0, 0, -1\r\n";
constexpr long long kFileSizeLimit = 256 * 1024;

// The memory host, also holding each output write up to the checks: which file each descriptor
// names, and for every write that the host took whole, whether its bytes end a line.
class CheckedHost : public MemoryHost {
 public:
  int open(const std::string& path, wux::OpenFor how) override {
    int fd = MemoryHost::open(path, how);
    if (fd >= 0) paths_[fd] = path;
    return fd;
  }
  long long write(int fd, const char* buf, std::size_t size) override {
    long long n = MemoryHost::write(fd, buf, size);
    if (n == static_cast<long long>(size) && size > 0) {
      const std::string_view bytes(buf, size);
      check(bytes.ends_with("\r\n"), "a write ends in the middle of a line",
            paths_[fd] + ": " + std::string(bytes));
    }
    return n;
  }
  int close(int fd) override {
    paths_.erase(fd);
    return MemoryHost::close(fd);
  }

 private:
  std::map<int, std::string> paths_;
};

// Every CR is followed by an LF and every LF follows a CR, and the file ends with a line end.
bool whole_lines(const std::string& file) {
  for (std::size_t i = 0; i < file.size(); ++i) {
    if (file[i] == '\r' && (i + 1 == file.size() || file[i + 1] != '\n')) return false;
    if (file[i] == '\n' && (i == 0 || file[i - 1] != '\r')) return false;
  }
  return file.empty() || file.ends_with("\r\n");
}

std::size_t count_lines(const std::string& file) {
  std::size_t lines = 0;
  for (char c : file) lines += c == '\n';
  return lines;
}

std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++n;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  CheckedHost host;
  host.put(kParameters, kParameterLine);
  host.put("/work/PATH1.TXT", kPathFile);
  host.set_file_size_limit(kFileSizeLimit);
  if (input.starts_with("#F")) {
    std::size_t end = input.find('\n');
    std::string fault = input.substr(2, end == std::string::npos ? end : end - 2);
    // The operation: w(rite), o(pen), c(lose), r(ead) or s(ync); a write when none is named.
    MemoryHost::Op op = MemoryHost::Op::write;
    const std::string letters = "wocrs";
    const MemoryHost::Op ops[] = {MemoryHost::Op::write, MemoryHost::Op::open,
                                  MemoryHost::Op::close, MemoryHost::Op::read,
                                  MemoryHost::Op::sync};
    if (!fault.empty() && letters.find(fault[0]) != std::string::npos) {
      op = ops[letters.find(fault[0])];
      fault.erase(0, 1);
    }
    if (fault.empty() || fault.size() > 4 ||
        fault.find_first_not_of("0123456789") != std::string::npos)
      return 0;
    host.fail(op, EIO, "", std::stoi(fault));
    input = end == std::string::npos ? "" : input.substr(end + 1);
  }

  std::istringstream in(input);
  std::string screen;
  wux::StreamConsole console(in, wux::Screen([&](std::string_view s) { screen += s; }, false));
  const int status = wux::run_session(console, host);

  check(status == 0 || status == 1 || status == 130, "exit status", std::to_string(status));
  check(host.open_descriptors() == 0, "a file is left open");

  // Every file the session made is whole lines; the output file is the one .TXT file besides
  // the data file as it was (the operator may also have named the output file PATH1).
  std::string output;
  for (const std::string& path : host.paths()) {
    const std::string file = host.contents(path);
    if (path == kParameters || (path == "/work/PATH1.TXT" && file == kPathFile)) continue;
    check(whole_lines(file), "a file is not whole CR LF lines", path + "\n" + file);
    check(path.ends_with(".TXT"), "a file besides the output file is left", path);
    output = file;
  }
  const std::string parameters = host.contents(kParameters);
  check(whole_lines(parameters) && count_lines(parameters) == 1, "the parameter file",
        parameters);

  // A feature's end reaches the file and the screen together; a depth step's block follows its
  // screen line, so the two agree when no write failed.
  check(count_of(screen, "         FINISHED CREATING CODE FOR FEATURE") ==
            count_of(output, "(END OF FEATURE #"),
        "each finished feature has its end line", screen + "\nfile:\n" + output);
  if (status == 0) {
    check(count_of(screen, "\n        INC DEPTH") + count_of(screen, "\n        NEW DEPTH") ==
              count_of(output, "DEPTH INCREMENT)\r\n(NEW DEPTH "),
          "each depth step shown is in the file", screen + "\nfile:\n" + output);
    check(output.ends_with("\r\nM5\r\n") || output.ends_with("\r\nM30\r\n"),
          "a normal end closes the file with M5 or M30", output);
  }

  const std::string summary = " LINES WRITTEN TO ";
  const std::size_t reports = count_of(screen, " in module WUXV2    at address ");
  if (status == 0) {
    std::size_t at = screen.rfind(summary);
    check(at != std::string::npos, "a normal end shows the summary", screen);
    std::size_t from = screen.rfind('\n', at);
    from = from == std::string::npos ? 0 : from + 1;
    const std::string shown = screen.substr(from, at - from);
    check(shown == "         " + std::to_string(count_lines(output)) + " ",
          "the summary counts the lines of the file",
          shown + "\nfile:\n" + output);
    check(reports == 0, "a normal end shows no report", screen);
  } else if (status == 1) {
    check(reports == 1, "an error stop shows one report", screen);
  }
  return 0;
}
