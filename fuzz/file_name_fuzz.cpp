// File names, checked and mapped in a small tree of mixed-case entries: a name is refused only
// as a bad file name or a missing path; a checked name is upper case with an 8.3 last part; its
// mapped path is absolute and resolved (no ".", "..", empty parts), within 129 characters with
// "C:", and lies under the tree unless the name began at the root; the tree and the current
// directory are never changed by either step.
// Input: the typed name; ".TXT" is added to it, as the program adds it to an output name.
#include <unistd.h>

#include <climits>
#include <fstream>

#include "error_table/error_stop.h"
#include "console/files/file_name.h"
#include "fuzz_support.h"

namespace {

namespace fs = std::filesystem;
using namespace wux_fuzz;

fs::path g_tree;
fs::path g_cwd;

// Every entry of the tree with its kind, in order.
std::string listing() {
  std::string s;
  for (const auto& entry : fs::recursive_directory_iterator(g_tree)) {
    s += entry.path().string() + (entry.is_directory() ? "/\n" : "\n");
  }
  return s;
}

bool is_upper_name(const std::string& part) {
  for (char c : part) {
    if (c >= 'a' && c <= 'z') return false;
  }
  return true;
}

bool is_83(const std::string& part) {
  if (part == "." || part == "..") return true;
  std::size_t dot = part.find('.');
  if (dot == std::string::npos) return part.size() <= 8;
  return dot <= 8 && part.size() - dot - 1 <= 3 && part.find('.', dot + 1) == std::string::npos;
}

std::string g_before;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_tree = fuzz_directory("wux-fuzz-names");
  for (const char* dir : {"Jobs", "Jobs/Old", "JOBS2", "data", "data/Deep", "data/deep"})
    fs::create_directories(g_tree / dir);
  for (const char* file : {"Jobs/part1.txt", "Jobs/PART1.TXT", "data/path1.txt", "data/Deep/x.txt",
                           "WUXPARAM.PAR", "notadir"})
    std::ofstream(g_tree / file) << "1\r\n";
  g_cwd = g_tree / "Jobs";
  if (::chdir(g_cwd.c_str()) != 0) std::abort();
  g_before = listing();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 300) return 0;
  const std::string typed = std::string(reinterpret_cast<const char*>(data), size) + ".TXT";
  std::string mapped;
  try {
    const wux::FileName name = wux::check_file_name(typed);
    check(!name.parts.empty(), "a checked name has a last part", typed);
    for (const std::string& part : name.parts) {
      check(!part.empty(), "no empty parts", typed);
      check(is_upper_name(part), "parts in upper case", typed + " -> " + part);
    }
    check(is_83(name.parts.back()), "the last part in 8.3 form", typed + " -> " + name.parts.back());
    mapped = wux::map_file_name(wux::posix_host(), name);
  } catch (const wux::ErrorStop& stop) {
    check(stop.error() == wux::Error::bad_file_name || stop.error() == wux::Error::path_not_found,
          "a name is refused as bad or as a missing path", typed + ": " + std::string(wux::error_text(stop.error())));
  }
  if (!mapped.empty()) {
    check(mapped[0] == '/', "the mapped path is absolute", mapped);
    check(2 + mapped.size() <= wux::kMaxCompletePath, "within 129 characters with C:", mapped);
    check(mapped.find("//") == std::string::npos && mapped.find("/./") == std::string::npos &&
              mapped.find("/../") == std::string::npos && !mapped.ends_with("/.") &&
              !mapped.ends_with("/..") && (mapped == "/" || !mapped.ends_with("/")),
          "the mapped path is resolved", typed + " -> " + mapped);
    const std::size_t body = typed.size() >= 2 && typed[1] == ':' ? 2 : 0;
    const bool from_root = typed.size() > body && (typed[body] == '/' || typed[body] == '\\');
    const bool climbs = typed.find("..") != std::string::npos;
    if (!from_root && !climbs) {
      check(mapped.rfind(g_cwd.string() + "/", 0) == 0, "a relative name stays below the current directory",
            typed + " -> " + mapped);
    }
  }
  char here[PATH_MAX];
  check(::getcwd(here, sizeof here) && g_cwd == here, "the current directory is unchanged");
  check(listing() == g_before, "the tree is unchanged", typed);
  return 0;
}
