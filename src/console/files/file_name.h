// File names: the check and completion of a name (upper case, drive, separators, 8.3 last part,
// the forbidden characters and the length limit) and its mapping onto the host file system, where
// every part is matched against the existing entries without regard to letter case.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/host.h"

namespace wux {

// A name that passed the checks, in upper case, split at its separators.
struct FileName {
  char drive = 0;          // the drive letter, or 0 for the current drive
  bool from_root = false;  // the name began with "\" or "/"
  // The directory parts in order (empty parts dropped; "." and ".." kept as typed), then the
  // last part, completed to at most 8 characters, a point and at most 3 characters.
  std::vector<std::string> parts;
};

// The longest complete path a name may give: "C:" and the absolute host path.
inline constexpr std::size_t kMaxCompletePath = 129;

// Checks and completes a name; a name that breaks the rules stops the run with "Bad file name".
// The length limit needs the host and is checked by map_file_name.
FileName check_file_name(std::string_view name);

// Maps a checked name onto the host and gives its absolute path: a name from the root starts at
// "/", any other at the current directory; "." and ".." are resolved; each part takes the entry
// of the same name if there is one, else the first entry in sorted order that matches without
// regard to case, else (the last part only) the checked name, which a new file is given.
// Stops with "Bad file name" when the complete path would exceed kMaxCompletePath characters,
// and with "Path not found" when a directory of the path is missing or is not a directory.
std::string map_file_name(Host& host, const FileName& name);

}  // namespace wux
