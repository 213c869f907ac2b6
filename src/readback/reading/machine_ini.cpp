/*
 * Turns a LinuxCNC ini into a MachineIni in a single pass over its lines, with the section last
 * opened deciding what each NAME = value means. Settings not looked for are passed over, but a
 * line that is neither section, setting nor comment ends the reading with a fault. The parameter
 * file and the tool table are only noted by name during the pass and opened after it, so a fault
 * in the ini's own text comes back before either is touched. The remaining helpers read bounded
 * lines and recognise an ini by its name.
 */
#include "readback/reading/machine_ini.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "readback/host_input.h"

namespace wux::readback {

namespace {

// No line of a machine's ini is longer; a longer one is not an ini's.
constexpr std::size_t kLongestIniLine = 4096;

std::string trimmed(const std::string& s) {
  std::size_t from = s.find_first_not_of(" \t\r");
  // Blank text has no first character to keep, and npos must not reach the substr below.
  if (from == std::string::npos) return {};
  std::size_t to = s.find_last_not_of(" \t\r");
  return s.substr(from, to - from + 1);
}

std::string upper(std::string s) {
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char may hold.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string resolved(const std::string& name, const std::string& folder) {
  // An absolute name, or any name when no folder is known, stays as written; "subs" in "/cfg"
  // becomes "/cfg/subs".
  if (name.empty() || name.front() == '/' || folder.empty()) return name;
  return folder + "/" + name;
}

// Reads one line of at most kLongestIniLine characters; false at the end, or at once when the
// line runs longer (then `too_long` is set, and nothing more of it is read).
bool bounded_line(std::istream& in, std::string& line, bool& too_long) {
  line.clear();
  too_long = false;
  bool any = false;
  for (int c = in.get(); c != std::char_traits<char>::eof(); c = in.get()) {
    any = true;
    if (c == '\n') break;
    // Tested before the append, so a line of exactly 4096 characters passes and one more character
    // refuses it; a CR counts towards the limit.
    if (line.size() == kLongestIniLine) {
      too_long = true;
      return false;
    }
    line += static_cast<char>(c);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // An empty line still gives true, since its line feed was read, and so does a last line without
  // a line feed.
  return any;
}

// The numbered parameters of a LinuxCNC parameter file: lines of a number and a value.
void read_parameter_file(Host& host, const std::string& path, std::map<int, double>& parameters) {
  HostInput in(host);
  (void)in.open(path);
  std::string line;
  bool too_long = false;
  while (bounded_line(in, line, too_long)) {
    char* end = nullptr;
    long number = std::strtol(line.c_str(), &end, 10);
    // Headings and other lines that don't start with a number are skipped, as are numbers outside
    // 1 to 5601, which also catches one strtol had to clamp.
    if (end == line.c_str() || number < 1 || number > 5601) continue;
    char* after = nullptr;
    double value = std::strtod(end, &after);
    if (after != end) parameters[static_cast<int>(number)] = value;
  }
}

// A LinuxCNC tool table: lines of words, T the tool, D its diameter, Z its length; text after
// ';' a comment.
void read_tool_table(std::istream& in, std::map<int, TableTool>& tools) {
  std::string line;
  bool too_long = false;
  while (bounded_line(in, line, too_long)) {
    line = line.substr(0, line.find(';'));
    int number = -1;
    TableTool tool;
    std::size_t at = 0;
    while (at < line.size()) {
      char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(line[at])));
      char* end = nullptr;
      // strtod passes over blanks, so "T 1" reads like "T1"; the string's closing NUL stops it
      // when the letter is the last character.
      double value = std::strtod(line.c_str() + at + 1, &end);
      std::size_t after = static_cast<std::size_t>(end - line.c_str());
      // No number follows this character, so it is a blank or stray text: step one on. In "T1 P2
      // D3" the blanks go this way, P2 is read and ignored, and T and D are kept.
      if (after == at + 1) {
        ++at;
        continue;
      }
      if (letter == 'T') number = static_cast<int>(value);
      if (letter == 'D') tool.diameter = value;
      if (letter == 'Z') tool.length = value;
      at = after;
    }
    // A line without T leaves number at -1 and adds no tool; a tool listed twice keeps its later
    // line.
    if (number >= 0) tools[number] = tool;
  }
}

// A plain decimal number of an ini setting; false for any other text.
bool ini_number(const std::string& text, double& value) {
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  // The whole text must be used up, so "12mm" fails, and so do "inf" and "nan"; empty text needs
  // its own test because there end equals the text's end too.
  return !text.empty() && end == text.c_str() + text.size() && std::isfinite(value);
}

}  // namespace

std::variant<MachineIni, IniFault> read_machine_ini(std::istream& in, const std::string& folder,
                                                    Host& host) {
  MachineIni ini;
  std::string section;
  std::string line;
  std::string parameter_file;
  std::string tool_table;
  bool too_long = false;
  std::size_t line_number = 0;
  while (bounded_line(in, line, too_long)) {
    ++line_number;
    std::string text = trimmed(line);
    // Only a mark at the front makes a comment; one after a value stays part of that value.
    if (text.empty() || text.front() == '#' || text.front() == ';') continue;
    if (text.front() == '[') {
      std::size_t close = text.find(']');
      if (close == std::string::npos) return IniFault{line_number, "a section with no closing ']'"};
      // Upper case here and for the names below makes the matching blind to letter case: "[ traj
      // ]" opens TRAJ.
      section = upper(trimmed(text.substr(1, close - 1)));
      continue;
    }
    std::size_t equals = text.find('=');
    if (equals == std::string::npos)
      return IniFault{line_number, "neither a [section] nor a NAME = value setting"};
    if (section.empty())
      return IniFault{line_number, "a setting before any [section]: not a LinuxCNC ini file"};
    std::string name = upper(trimmed(text.substr(0, equals)));
    std::string value = trimmed(text.substr(equals + 1));
    // The first of a name in its section counts, as LinuxCNC reads it.
    if (section == "RS274NGC" && name == "SUBROUTINE_PATH" && ini.subroutine_path.empty()) {
      std::size_t at = 0;
      // The bound includes value.size() so the piece after the last colon is taken too; at then
      // moves past the size and ends the loop. With folder "/cfg", "subs:/lib" gives "/cfg/subs"
      // and "/lib".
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
    } else if (section == "EMCIO" && name == "TOOL_TABLE" && tool_table.empty()) {
      tool_table = value;
    } else if (section.size() == 6 && section.starts_with("AXIS_") &&
               std::string_view("XYZ").find(section[5]) != std::string_view::npos &&
               (name == "MIN_LIMIT" || name == "MAX_LIMIT" || name == "MAX_VELOCITY" ||
                name == "MAX_ACCELERATION")) {
      // The condition above admits X, Y or Z alone, so the index stays within 0 to 2: AXIS_Z gives
      // 2.
      MachineAxis& axis = ini.axes[static_cast<std::size_t>(section[5] - 'X')];
      double number = 0;
      if (!ini_number(value, number))
        return IniFault{line_number, name + " must be a plain number"};
      if (name == "MIN_LIMIT") axis.min_limit = number;
      if (name == "MAX_LIMIT") axis.max_limit = number;
      if (name == "MAX_VELOCITY") axis.max_velocity = number;
      if (name == "MAX_ACCELERATION") axis.max_acceleration = number;
      // Either limit is enough, the other staying infinite; a speed or an acceleration says
      // nothing about travel.
      if (name == "MIN_LIMIT" || name == "MAX_LIMIT") ini.travel_given = true;
    } else if (section == "TRAJ" && name == "LINEAR_UNITS" && !ini.units_given) {
      std::string units = upper(value);
      if (units == "MM" || units == "METRIC") {
        ini.millimetres = true;
      } else if (units != "INCH" && units != "IMPERIAL") {
        // An unknown unit is refused rather than passed over, which would leave the machine in
        // inches, the default.
        return IniFault{line_number, "LINEAR_UNITS must be mm, metric, inch or imperial"};
      }
      ini.units_given = true;
    }
  }
  // bounded_line gives false both at the end and at an overlong line, and too_long alone tells
  // them apart. The overlong line was never counted, hence the 1 added.
  if (too_long)
    return IniFault{line_number + 1, "a line longer than " + std::to_string(kLongestIniLine) +
                                    " characters: not a machine's ini file"};
  if (!parameter_file.empty())
    read_parameter_file(host, resolved(parameter_file, folder), ini.parameters);
  if (!tool_table.empty()) {
    std::string path = resolved(tool_table, folder);
    HostInput table(host);
    if (table.open(path) != 0) return IniFault{0, "TOOL_TABLE " + path + " cannot be read"};
    read_tool_table(table, ini.tools);
    // Set even when the table holds no tools: ModalCodes then refuses every T but T0.
    ini.tool_table = true;
  }
  return ini;
}

bool read_bounded_line(std::istream& in, std::string& line, std::size_t keep, std::size_t& length) {
  line.clear();
  length = 0;
  bool any = false;
  for (int c = in.get(); c != std::char_traits<char>::eof(); c = in.get()) {
    any = true;
    if (c == '\n') break;
    // Characters past keep are dropped but still counted, so the caller can tell a cut line by
    // length being greater than line.size().
    if (line.size() < keep) line += static_cast<char>(c);
    ++length;
  }
  // A CR is a line end only if the whole line was kept. With keep 3, "ab", a CR and "cd" leave a
  // CR last in line, but length is 5, so it stays.
  if (!line.empty() && line.back() == '\r' && length == line.size()) {
    line.pop_back();
    --length;
  }
  return any;
}

bool names_ini(const std::string& name) {
  // The name must be longer than the ending: "mill.Ini" passes, ".ini" alone does not.
  return name.size() > 4 && upper(name.substr(name.size() - 4)) == ".INI";
}

}  // namespace wux::readback
