/*
 * Finds the parameter file in a directory and takes the tool diameter from its text. The lookup
 * asks the host for the exact name first and lists the directory only when that fails, then
 * compares entries by their upper-case form. Parsing stands apart: parameter_tool works on text
 * already read.
 */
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

// Only name is folded, so a lower-case letter in wanted never matches.
bool upper_form_is(std::string_view name, std::string_view wanted) {
  return name.size() == wanted.size() &&
         std::equal(name.begin(), name.end(), wanted.begin(),
                    [](char c, char w) { return upper(c) == w; });
}

}  // namespace

std::optional<std::string> entry_in_any_case(const std::vector<std::string>& names,
                                             std::string_view wanted) {
  std::optional<std::string> match;
  for (const std::string& name : names) {
    if (name == wanted) return name;
    // Keeping the smallest name makes the result independent of the listing's order:
    // "Wuxparam.par" wins over "wuxparam.par", as W sorts before w.
    if (upper_form_is(name, wanted) && (!match || name < *match)) match = name;
  }
  return match;
}

std::optional<std::string> parameter_file_entry(const std::vector<std::string>& names) {
  return entry_in_any_case(names, kParameterFileName);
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
  // strtod also accepts "inf" and "nan", hence the finite test; end == at means it found no
  // number.
  if (end == at || !std::isfinite(value) || value <= 0) return std::nullopt;
  return ParameterTool{value, std::string(at, static_cast<const char*>(end))};
}

}  // namespace wux
