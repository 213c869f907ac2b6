#include "wux_formats/parameter_file.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace wux {

namespace {

static_assert(static_cast<int>(ParameterField::tool_diameter) == 0,
              "the reading side takes the tool diameter as the file's first number");
static_assert(static_cast<int>(ParameterField::end_position) + 1 == kParameterFields);

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool same_in_any_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return upper(x) == upper(y);
         });
}

}  // namespace

std::optional<std::string> parameter_file_entry(const std::vector<std::string>& names) {
  std::optional<std::string> found;
  for (const std::string& name : names) {
    if (name == kParameterFileName) return name;
    if (same_in_any_case(name, kParameterFileName) && (!found || name < *found)) found = name;
  }
  return found;
}

std::optional<std::string> find_parameter_file(Host& host, const std::string& directory) {
  FileInfo info;
  if (host.info(directory + "/" + kParameterFileName, info) == 0) return kParameterFileName;
  std::vector<std::string> names;
  if (host.list_directory(directory, names) != 0) return std::nullopt;
  return parameter_file_entry(names);
}

std::optional<ParameterTool> parameter_tool(std::string_view text) {
  const std::string held(text);  // ends in a NUL, as strtod needs
  const char* at = held.c_str();
  while (*at == ' ' || *at == ',' || *at == '\t' || *at == '\r' || *at == '\n') ++at;
  char* end = nullptr;
  double value = std::strtod(at, &end);
  if (end == at || !std::isfinite(value) || value <= 0) return std::nullopt;
  return ParameterTool{value, std::string(at, static_cast<const char*>(end))};
}

}  // namespace wux
