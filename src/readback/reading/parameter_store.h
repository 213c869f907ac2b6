// The controller's parameters: the numbered ones #1 to #5601, which start at zero, and the named
// ones, #<name> local to the subroutine call that sets it and #<_name> global; the values a line
// sets are held back until the whole line has been read. The interpreter's own (the tool #5400
// to #5413, the position #5420 to #5428, #<_x>, #<_feed> and the others) are read, never set.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wux::readback {

// The highest parameter number a program may use.
inline constexpr int kLastParameter = 5601;

// The interpreter's own named parameters whose values the reader keeps; every other name of its
// own reads as zero (the tool, the overrides, the version).
enum class Predefined : unsigned char {
  x, y, z,              // where the tool stands, in the program's coordinates
  abs_x, abs_y, abs_z,  // and on the machine's axes
  feed, rpm,
  metric, imperial, absolute, incremental,
  inverse_time, units_per_minute, units_per_rev,
  motion_mode,          // the motion code in effect, in tenths (G01 is 10, G80 is 800)
  plane,                // 170, 180 or 190
  coord_system,         // 540 to 593
  ijk_absolute_mode, spindle_on, retract_r_plane, line,
};
inline constexpr std::size_t kPredefinedKept = static_cast<std::size_t>(Predefined::line) + 1;
// How many named parameters a file may set in all before further ones are refused.
inline constexpr std::size_t kMostNamedParameters = 10000;

class ParameterStore {
 public:
  ParameterStore();

  // The value of #number; number is 1..kLastParameter.
  double numbered(int number) const { return numbered_[static_cast<std::size_t>(number)]; }
  // The value of #<name> (name lower-case, blanks removed); none while it has not been set.
  std::optional<double> named(std::string_view name) const;
  // Whether a program may not set #number, or #<name>: the interpreter's own.
  static bool read_only(int number);
  static bool read_only(std::string_view name);
  // The interpreter's own values, as they stand before the line.
  void set_predefined(Predefined which, double value) {
    predefined_[static_cast<std::size_t>(which)] = value;
  }
  void set_position(double x, double y, double z) {
    numbered_[5420] = x;
    numbered_[5421] = y;
    numbered_[5422] = z;
  }

  // A setting read on the current line, applied by apply_line().
  void set_numbered(int number, double value) { pending(number, {}, value); }
  void set_named(std::string_view name, double value) { pending(0, name, value); }
  // Applies the current line's settings in the order written, so the last of one parameter wins;
  // false when a new named parameter would pass kMostNamedParameters (that one is not kept).
  bool apply_line() { return pending_size_ == 0 || apply_settings(); }
  void drop_line() { pending_size_ = 0; }

  // A subroutine call: a new scope of local names, #1..#30 saved and set to the arguments.
  void enter_call(const std::vector<double>& arguments);
  // The return: the caller's locals and #1..#30 back.
  void leave_call();

 private:
  struct Setting {
    int number;        // 1..kLastParameter, or 0 for a named one
    std::string name;  // the named parameter set
    double value;
  };
  // Names looked up as they are read, without a string made of them.
  using Names = std::map<std::string, double, std::less<>>;
  struct Frame {
    Names locals;                        // the names without a leading '_'
    std::array<double, 31> arguments{};  // #1..#30 of the caller, saved at the call
  };

  void pending(int number, std::string_view name, double value);
  bool apply_settings();

  std::vector<double> numbered_;
  std::array<double, kPredefinedKept> predefined_{};
  Names globals_;
  std::vector<Frame> frames_;
  // The current line's settings: the first pending_size_ of pending_, whose further settings are
  // kept only for the storage of their names, which the next lines' settings take.
  std::vector<Setting> pending_;
  std::size_t pending_size_ = 0;
  std::size_t named_count_ = 0;
};

}  // namespace wux::readback
