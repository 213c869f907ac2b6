#include "readback/reading/machine_ini.h"

#include <algorithm>
#include <cctype>
#include <fstream>

namespace wux::readback {

namespace {

// No line of a machine's ini is longer; a longer one is not an ini's.
constexpr std::size_t kLongestIniLine = 4096;

std::string trimmed(const std::string& s) {
  std::size_t from = s.find_first_not_of(" \t\r");
  if (from == std::string::npos) return {};
  std::size_t to = s.find_last_not_of(" \t\r");
  return s.substr(from, to - from + 1);
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string resolved(const std::string& name, const std::string& folder) {
  if (name.empty() || name.front() == '/' || folder.empty()) return name;
  return folder + "/" + name;
}

bool bounded_line(std::istream& in, std::string& line, bool& too_long) {
  std::size_t length = 0;
  bool any = read_bounded_line(in, line, kLongestIniLine, length);
  too_long = length > kLongestIniLine;
  return any && !too_long;
}

// The numbered parameters of a LinuxCNC parameter file: lines of a number and a value.
void read_parameter_file(const std::string& path, std::map<int, double>& parameters) {
  std::ifstream in(path);
  std::string line;
  bool too_long = false;
  while (bounded_line(in, line, too_long)) {
    char* end = nullptr;
    long number = std::strtol(line.c_str(), &end, 10);
    if (end == line.c_str() || number < 1 || number > 5601) continue;
    char* after = nullptr;
    double value = std::strtod(end, &after);
    if (after != end) parameters[static_cast<int>(number)] = value;
  }
}

}  // namespace

std::variant<MachineIni, IniFault> read_machine_ini(std::istream& in, const std::string& folder) {
  MachineIni ini;
  std::string section;
  std::string line;
  std::string parameter_file;
  bool too_long = false;
  std::size_t number = 0;
  while (bounded_line(in, line, too_long)) {
    ++number;
    std::string text = trimmed(line);
    if (text.empty() || text.front() == '#' || text.front() == ';') continue;
    if (text.front() == '[') {
      std::size_t close = text.find(']');
      if (close == std::string::npos) return IniFault{number, "a section with no closing ']'"};
      section = upper(trimmed(text.substr(1, close - 1)));
      continue;
    }
    std::size_t equals = text.find('=');
    if (equals == std::string::npos)
      return IniFault{number, "neither a [section] nor a NAME = value setting"};
    if (section.empty())
      return IniFault{number, "a setting before any [section]: not a LinuxCNC ini file"};
    std::string name = upper(trimmed(text.substr(0, equals)));
    std::string value = trimmed(text.substr(equals + 1));
    // The first of a name in its section counts, as LinuxCNC reads it.
    if (section == "RS274NGC" && name == "SUBROUTINE_PATH" && ini.subroutine_path.empty()) {
      std::size_t at = 0;
      while (at <= value.size()) {
        std::size_t colon = std::min(value.find(':', at), value.size());
        std::string folder_name = trimmed(value.substr(at, colon - at));
        if (!folder_name.empty()) ini.subroutine_path.push_back(resolved(folder_name, folder));
        at = colon + 1;
      }
    } else if (section == "RS274NGC" && name == "RS274NGC_STARTUP_CODE" &&
               ini.startup_code.empty()) {
      ini.startup_code = value;
    } else if (section == "RS274NGC" && name == "PARAMETER_FILE" && parameter_file.empty()) {
      parameter_file = value;
    } else if (section == "TRAJ" && name == "LINEAR_UNITS" && !ini.units_given) {
      std::string units = upper(value);
      if (units == "MM" || units == "METRIC") {
        ini.millimetres = true;
      } else if (units != "INCH" && units != "IMPERIAL") {
        return IniFault{number, "LINEAR_UNITS must be mm, metric, inch or imperial"};
      }
      ini.units_given = true;
    }
  }
  if (too_long)
    return IniFault{number + 1, "a line longer than " + std::to_string(kLongestIniLine) +
                                    " characters: not a machine's ini file"};
  if (!parameter_file.empty()) read_parameter_file(resolved(parameter_file, folder), ini.parameters);
  return ini;
}

bool read_bounded_line(std::istream& in, std::string& line, std::size_t keep, std::size_t& length) {
  line.clear();
  length = 0;
  bool any = false;
  for (int c = in.get(); c != std::char_traits<char>::eof(); c = in.get()) {
    any = true;
    if (c == '\n') break;
    if (line.size() < keep) line += static_cast<char>(c);
    ++length;
  }
  if (!line.empty() && line.back() == '\r' && length == line.size()) {
    line.pop_back();
    --length;
  }
  return any;
}

bool names_ini(const std::string& name) {
  return name.size() > 4 && upper(name.substr(name.size() - 4)) == ".INI";
}

}  // namespace wux::readback
