#include "console/files/file_name.h"

#include <cerrno>
#include <optional>

#include "error_table/error_stop.h"
#include "wux_formats/parameter_file.h"

namespace wux {

namespace {

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string upper(std::string_view text) {
  std::string s(text);
  for (char& c : s) c = upper(c);
  return s;
}

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_separator(char c) { return c == '\\' || c == '/'; }

bool is_forbidden(char c) {
  static constexpr std::string_view kForbidden = "*?\"+,:;<=>[]|";
  return static_cast<unsigned char>(c) < 32 || kForbidden.find(c) != std::string_view::npos;
}

bool is_dot_part(std::string_view part) { return part == "." || part == ".."; }

// The last part in 8.3 form: a ninth character before any point starts the extension, and the
// extension keeps its first three characters.
std::string complete_last_part(const std::string& part) {
  if (is_dot_part(part)) return part;
  std::size_t dot = part.find('.');
  std::string base = part.substr(0, dot);
  std::string ext = dot == std::string::npos ? "" : part.substr(dot + 1);
  if (base.size() > 8) {
    // The inserted point and the real one make two.
    if (dot != std::string::npos) stop_with_error(Error::bad_file_name);
    ext = base.substr(8);
    base.resize(8);
  }
  if (ext.size() > 3) ext.resize(3);
  return ext.empty() ? base : base + "." + ext;
}

std::string join_path(const std::vector<std::string>& components) {
  if (components.empty()) return "/";
  std::string path;
  for (const std::string& c : components) path += "/" + c;
  return path;
}

std::vector<std::string> current_directory(Host& host) {
  std::string cwd;
  if (host.current_directory(cwd) < 0) stop_with_error(Error::path_not_found);
  std::vector<std::string> components;
  std::string_view rest(cwd);
  while (!rest.empty()) {
    std::size_t slash = rest.find('/');
    std::string_view piece = rest.substr(0, slash);
    if (!piece.empty()) components.emplace_back(piece);
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  return components;
}

// Resolves "." and ".." of the parts onto the components; ".." at the root stays at the root.
void step(std::vector<std::string>& components, const std::string& part, const std::string& entry) {
  if (part == ".") return;
  if (part == "..") {
    if (!components.empty()) components.pop_back();
    return;
  }
  components.push_back(entry);
}

struct Entry {
  std::string name;
  bool found = false;   // an entry of that name exists
  bool listed = false;  // the directory could be listed
};

// The entry of directory dir that the checked part wanted names: the entry of exactly that name,
// else the first in sorted order whose upper-case form equals it.
Entry find_entry(Host& host, const std::string& dir, const std::string& wanted) {
  std::vector<std::string> names;
  if (host.list_directory(dir, names) < 0) return {wanted, false, false};
  std::erase_if(names, is_dot_part);
  if (std::optional<std::string> match = entry_in_any_case(names, wanted)) {
    return {*match, true, true};
  }
  return {wanted, false, true};
}

}  // namespace

FileName check_file_name(std::string_view name) {
  std::string text = upper(name);
  FileName result;
  std::size_t pos = 0;
  if (text.size() >= 2 && text[1] == ':' && is_letter(text[0])) {
    result.drive = text[0];
    pos = 2;
  }
  for (std::size_t i = pos; i < text.size(); ++i) {
    if (is_forbidden(text[i])) stop_with_error(Error::bad_file_name);
  }
  if (pos < text.size() && is_separator(text[pos])) {
    result.from_root = true;
    ++pos;
  }

  std::vector<std::string> pieces;
  std::string piece;
  for (std::size_t i = pos; i < text.size(); ++i) {
    if (is_separator(text[i])) {
      if (!piece.empty()) pieces.push_back(piece);
      piece.clear();
    } else {
      piece += text[i];
    }
  }
  pieces.push_back(piece);  // the last part, possibly empty (the directory itself)

  for (const std::string& part : pieces) {
    if (is_dot_part(part)) continue;
    if (!part.empty() && part[0] == '.') stop_with_error(Error::bad_file_name);
    std::size_t dot = part.find('.');
    if (dot != std::string::npos && part.find('.', dot + 1) != std::string::npos)
      stop_with_error(Error::bad_file_name);
  }
  pieces.back() = complete_last_part(pieces.back());
  result.parts = std::move(pieces);
  return result;
}

std::string map_file_name(Host& host, const FileName& name) {
  std::vector<std::string> start;
  if (!name.from_root) start = current_directory(host);

  // The complete path counts as the host will see it; the checked parts and the entries they
  // match have the same length.
  std::vector<std::string> lexical = start;
  for (const std::string& part : name.parts) {
    if (!part.empty()) step(lexical, part, part);
  }
  if (2 + join_path(lexical).size() > kMaxCompletePath) stop_with_error(Error::bad_file_name);

  std::vector<std::string> resolved = std::move(start);
  for (std::size_t i = 0; i < name.parts.size(); ++i) {
    const std::string& part = name.parts[i];
    bool last = i + 1 == name.parts.size();
    if (part.empty() || is_dot_part(part)) {
      step(resolved, part.empty() ? "." : part, part);
      continue;
    }
    Entry entry = find_entry(host, join_path(resolved), part);
    resolved.push_back(entry.name);
    if (last) break;
    if (entry.listed && !entry.found) stop_with_error(Error::path_not_found);
    FileInfo info;
    if (int err = host.info(join_path(resolved), info); err == 0) {
      if (info.kind != NodeKind::directory) stop_with_error(Error::path_not_found);
    } else if (err == -ENOENT || err == -ENOTDIR) {
      stop_with_error(Error::path_not_found);
    }
    // Any other failure (a directory that may not be searched) is left to the open to report.
  }
  return join_path(resolved);
}

}  // namespace wux
