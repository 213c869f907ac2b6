#include "readback/summary/grbl_settings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>

#include "readback/readback_text.h"

namespace wux::readback {

namespace {

// The result is a view into the caller's text, so that text must outlive it. The carriage return
// is dropped at the end only, where a dump with CRLF line ends leaves one after getline.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// No setting line is longer: "$130=200.000 (x max travel, mm)" with room to spare.
constexpr std::size_t kLongestSettingLine = 255;

// Reads one line into raw, keeping at most kLongestSettingLine characters of it and stopping
// at the first character past them; false at the end of the input. long_line says a line went
// on past them.
bool read_bounded_line(std::istream& in, std::string& raw, bool& long_line) {
  raw.clear();
  long_line = false;
  std::streambuf* buffer = in.rdbuf();
  for (;;) {
    int c = buffer ? buffer->sbumpc() : std::char_traits<char>::eof();
    if (c == std::char_traits<char>::eof()) {
      if (raw.empty()) in.setstate(std::ios::eofbit);
      return !raw.empty();
    }
    if (c == '\n') return true;
    if (raw.size() == kLongestSettingLine) {
      long_line = true;
      return true;
    }
    raw.push_back(static_cast<char>(c));
  }
}

// The settings GRBL 1.1 has; the planner uses those of its own fields and leaves the others.
bool grbl_has_setting(int number) {
  static constexpr int kNumbers[] = {0,   1,   2,   3,   4,   5,   6,   10,  11,  12,  13,
                                     20,  21,  22,  23,  24,  25,  26,  27,  30,  31,  32,
                                     100, 101, 102, 110, 111, 112, 120, 121, 122, 130, 131, 132};
  return std::find(std::begin(kNumbers), std::end(kNumbers), number) != std::end(kNumbers);
}

// No machine's setting reaches this far: 10 million steps per mm, mm/min or mm/s².
constexpr double kLargestSetting = 1e7;

// Puts the value into the field of the settings its setting names, where the planner or the
// machine uses it; false when the setting cannot take the value. A setting the planner does not
// use takes any value and is left aside.
bool take_value(GrblSettings& settings, int setting, double value) {
  auto positive = [&](double& field) -> bool {
    if (!(value > 0)) return false;
    field = value;
    return true;
  };
  auto axis = [&](int first) { return static_cast<std::size_t>(setting - first); };
  if (setting >= 100 && setting <= 102) return positive(settings.steps_per_mm[axis(100)]);
  if (setting >= 110 && setting <= 112) return positive(settings.max_rate[axis(110)]);
  if (setting >= 120 && setting <= 122) return positive(settings.acceleration[axis(120)]);
  if (setting >= 130 && setting <= 132) return positive(settings.machine.travel[axis(130)]);
  if (setting == 12) return positive(settings.arc_tolerance);
  if (setting == 11) {
    if (!(value >= 0)) return false;
    settings.junction_deviation = value;
    return true;
  }
  if (setting == 20 || setting == 22) {
    bool taken = value == 0 || value == 1;
    (setting == 20 ? settings.machine.soft_limits : settings.machine.homing) = value == 1;
    return taken;
  }
  if (setting == 1) {
    // 255 keeps the motors on for good: no pause at a stop.
    if (!(value >= 0 && value <= 255 && value == std::floor(value))) return false;
    settings.idle_hold_ms = value == 255 ? 0 : static_cast<int>(value);
  }
  return true;
}

// What the value of a setting must be, said after a value it cannot take.
const char* value_rule(int setting) {
  if (setting == 1) return " must be a whole number from 0 to 255";
  if (setting == 20 || setting == 22) return " must be 0 or 1";
  return " cannot be planned with: it must be above 0";
}

// A setting line, "$110=500.000": its value taken into the settings and its number set; what is
// wrong with it otherwise.
std::optional<std::string> take_setting(std::string_view line, GrblSettings& settings,
                                        int& setting) {
  std::size_t equals = line.find('=');
  if (line.front() != '$' || equals == std::string_view::npos)
    return "not a setting line such as $110=500.000";
  std::string_view name = line.substr(1, equals - 1);
  std::string_view text = trimmed(line.substr(equals + 1));
  bool digits = !name.empty() && name.size() <= 3 &&
                std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
  setting = digits ? std::atoi(std::string(name).c_str()) : -1;
  // "$" and the name, built in two steps: g++ 12 at -O3 warns falsely (-Wrestrict) on "$" + ...
  std::string dollar_name(1, '$');
  dollar_name += name;
  if (!digits || !grbl_has_setting(setting)) return dollar_name + " is not a setting of GRBL 1.1";
  if (!plain_decimal(text))
    return dollar_name + " needs a plain decimal number, not \"" + std::string(text) + "\"";
  double value = std::strtod(std::string(text).c_str(), nullptr);
  if (value > kLargestSetting)
    return dollar_name + "=" + std::string(text) + " is beyond any machine's setting";
  if (!take_value(settings, setting, value))
    return dollar_name + "=" + std::string(text) + value_rule(setting);
  return std::nullopt;
}

// The line without its blanks and a trailing "(...)" note.
std::string_view without_note(std::string_view line) {
  line = trimmed(line);
  if (std::size_t note = line.find('('); note != std::string_view::npos && line.back() == ')')
    line = trimmed(line.substr(0, note));
  return line;
}

// `$I`'s options line, "[OPT:VNM,15,128]": the build's options taken; false for another line.
bool take_options(std::string_view line, GrblSettings& settings) {
  if (!line.starts_with("[OPT:") || line.back() != ']') return false;
  std::string_view letters = line.substr(5, line.find(',') - 5);
  settings.machine.mist_coolant = letters.find('M') != std::string_view::npos;
  return true;
}

}  // namespace

std::variant<GrblSettings, SettingsFault> read_grbl_settings(std::istream& in) {
  GrblSettings settings;
  std::size_t soft_limits_line = 0;
  std::string raw;
  std::size_t number = 0;
  bool long_line = false;
  for (;;) {
    ++number;
    bool read = false;
    try {
      read = read_bounded_line(in, raw, long_line);
    } catch (const std::ios_base::failure&) {
      return SettingsFault{number, "cannot read: input/output error"};
    }
    if (!read) break;
    if (long_line) {
      return SettingsFault{number, "longer than " + std::to_string(kLongestSettingLine) +
                                       " characters: not a setting line such as $110=500.000"};
    }
    std::string_view line = without_note(raw);
    if (line.empty() || line == "ok" || line.starts_with("[VER:")) continue;
    if (take_options(line, settings)) continue;
    int setting = -1;
    if (std::optional<std::string> fault = take_setting(line, settings, setting))
      return SettingsFault{number, std::move(*fault)};
    if (setting == 20) soft_limits_line = number;
  }
  // GRBL refuses soft limits without homing (error 10): the travel is measured from home.
  if (settings.machine.soft_limits && !settings.machine.homing)
    return SettingsFault{soft_limits_line, "$20=1 needs homing on ($22=1), as GRBL requires"};
  if (in.bad()) return SettingsFault{number, "cannot read: input/output error"};
  return settings;
}

}  // namespace wux::readback
