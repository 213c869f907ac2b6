#include "readback/summary/grbl_settings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "readback/readback_text.h"

namespace wux::readback {

namespace {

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
    auto fault = [&](const std::string& what) { return SettingsFault{number, what}; };
    if (long_line) {
      return fault("longer than " + std::to_string(kLongestSettingLine) +
                   " characters: not a setting line such as $110=500.000");
    }
    std::string_view line = trimmed(raw);
    if (std::size_t note = line.find('('); note != std::string_view::npos && line.back() == ')')
      line = trimmed(line.substr(0, note));
    if (line.empty() || line == "ok" || line.starts_with("[VER:")) continue;
    if (line.starts_with("[OPT:") && line.back() == ']') {
      std::string_view letters = line.substr(5, line.find(',') - 5);
      settings.machine.mist_coolant = letters.find('M') != std::string_view::npos;
      continue;
    }
    std::size_t equals = line.find('=');
    if (line.front() != '$' || equals == std::string_view::npos)
      return fault("not a setting line such as $110=500.000");
    std::string_view name = line.substr(1, equals - 1);
    std::string_view text = trimmed(line.substr(equals + 1));
    bool digits = !name.empty() && name.size() <= 3 &&
                  std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
    int setting = digits ? std::atoi(std::string(name).c_str()) : -1;
    // "$" and the name, built in two steps: g++ 12 at -O3 warns falsely (-Wrestrict) on "$" + ...
    std::string dollar_name(1, '$');
    dollar_name += name;
    if (!digits || !grbl_has_setting(setting))
      return fault(dollar_name + " is not a setting of GRBL 1.1");
    if (!plain_decimal(text))
      return fault(dollar_name + " needs a plain decimal number, not \"" +
                   std::string(text) + "\"");
    double value = std::strtod(std::string(text).c_str(), nullptr);
    if (value > kLargestSetting)
      return fault(dollar_name + "=" + std::string(text) +
                   " is beyond any machine's setting");
    auto positive = [&](double& field) -> bool {
      if (!(value > 0)) return false;
      field = value;
      return true;
    };
    bool taken = true;
    if (setting >= 100 && setting <= 102) {
      taken = positive(settings.steps_per_mm[static_cast<std::size_t>(setting - 100)]);
    } else if (setting >= 110 && setting <= 112) {
      taken = positive(settings.max_rate[static_cast<std::size_t>(setting - 110)]);
    } else if (setting >= 120 && setting <= 122) {
      taken = positive(settings.acceleration[static_cast<std::size_t>(setting - 120)]);
    } else if (setting == 11) {
      taken = value >= 0;
      if (taken) settings.junction_deviation = value;
    } else if (setting == 20 || setting == 22) {
      taken = value == 0 || value == 1;
      if (setting == 20) settings.machine.soft_limits = value == 1;
      if (setting == 22) settings.machine.homing = value == 1;
    } else if (setting >= 130 && setting <= 132) {
      taken = positive(settings.machine.travel[setting - 130]);
    } else if (setting == 1) {
      // 255 keeps the motors on for good: no pause at a stop.
      taken = value >= 0 && value <= 255 && value == std::floor(value);
      if (taken) settings.idle_hold_ms = value == 255 ? 0 : static_cast<int>(value);
    } else if (setting == 12) {
      taken = positive(settings.arc_tolerance);
    }
    if (!taken)
      return fault(dollar_name + "=" + std::string(text) +
                   (setting == 1 ? " must be a whole number from 0 to 255"
                    : setting == 20 || setting == 22 ? " must be 0 or 1"
                                                     : " cannot be planned with: it must be above 0"));
    if (setting == 20) soft_limits_line = number;
  }
  // GRBL refuses soft limits without homing (error 10): the travel is measured from home.
  if (settings.machine.soft_limits && !settings.machine.homing)
    return SettingsFault{soft_limits_line, "$20=1 needs homing on ($22=1), as GRBL requires"};
  if (in.bad()) return SettingsFault{number, "cannot read: input/output error"};
  return settings;
}

}  // namespace wux::readback
