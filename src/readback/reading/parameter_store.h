// The controller's parameters: the numbered ones #1 to #5399, which start at zero, and the named
// ones, #<name> local to the subroutine call that sets it and #<_name> global; the values a line
// sets are held back until the whole line has been read.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wux::readback {

// The highest parameter number a program may use.
inline constexpr int kLastParameter = 5399;
// How many named parameters a file may set in all before further ones are refused.
inline constexpr std::size_t kMostNamedParameters = 10000;

class ParameterStore {
 public:
  ParameterStore();

  // The value of #number; number is 1..kLastParameter.
  double numbered(int number) const { return numbered_[static_cast<std::size_t>(number)]; }
  // The value of #<name> (name lower-case, blanks removed); none while it has not been set.
  std::optional<double> named(std::string_view name) const;

  // A setting read on the current line, applied by apply_line().
  void set_numbered(int number, double value) { pending(number, {}, value); }
  void set_named(std::string_view name, double value) { pending(0, name, value); }
  // Applies the current line's settings in the order written, so the last of one parameter wins;
  // false when a new named parameter would pass kMostNamedParameters (that one is not kept).
  bool apply_line();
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

  std::vector<double> numbered_;
  Names globals_;
  std::vector<Frame> frames_;
  // The current line's settings: the first pending_size_ of pending_, whose further settings are
  // kept only for the storage of their names, which the next lines' settings take.
  std::vector<Setting> pending_;
  std::size_t pending_size_ = 0;
  std::size_t named_count_ = 0;
};

}  // namespace wux::readback
