/*
 * Stores parameter values for a running program and resolves reads of them. A setting waits in a
 * queue until apply_settings() writes it to the numbered table, the globals or the innermost
 * frame's locals, so reads made before then still see the old values. Calls push a frame and
 * returns pop it; a line's settings must be applied before enter_call(), or its local names would
 * land in the new frame.
 */
#include "readback/reading/parameter_store.h"

#include <algorithm>

namespace wux::readback {

namespace {

// The interpreter's own names, sorted: those whose values are kept, in the order of Predefined,
// then those read as zero.
struct OwnName {
  std::string_view name;
  // Must equal the position in Predefined, since named() indexes predefined_ with it: "_line" has
  // 21, the value of Predefined::line.
  int kept;  // the index into the values kept, or -1
};
constexpr std::array kOwnNames = std::to_array<OwnName>({
    {"_a", -1}, {"_abs_a", -1}, {"_abs_b", -1}, {"_abs_c", -1}, {"_abs_u", -1}, {"_abs_v", -1},
    {"_abs_w", -1}, {"_abs_x", 3}, {"_abs_y", 4}, {"_abs_z", 5}, {"_absolute", 10},
    {"_adaptive_feed", -1}, {"_b", -1}, {"_c", -1}, {"_call_level", -1}, {"_ccomp", -1},
    {"_coord_system", 17}, {"_current_pocket", -1}, {"_current_tool", -1}, {"_feed", 6},
    {"_feed_hold", -1}, {"_feed_override", -1}, {"_flood", -1}, {"_ijk_absolute_mode", 18},
    {"_imperial", 9}, {"_incremental", 11}, {"_inverse_time", 12},
    {"_lathe_diameter_mode", -1}, {"_lathe_radius_mode", -1}, {"_line", 21}, {"_metric", 8},
    {"_mist", -1}, {"_motion_mode", 15}, {"_plane", 16}, {"_remap_level", -1},
    {"_retract_old_z", -1}, {"_retract_r_plane", 20}, {"_rpm", 7}, {"_selected_pocket", -1},
    {"_selected_tool", -1}, {"_speed_override", -1}, {"_spindle_css_mode", -1},
    {"_spindle_cw", -1}, {"_spindle_on", 19}, {"_spindle_rpm_mode", -1}, {"_task", -1},
    {"_tool_offset", -1}, {"_u", -1}, {"_units_per_minute", 13}, {"_units_per_rev", 14},
    {"_v", -1}, {"_value", -1}, {"_value_returned", -1}, {"_vmajor", -1}, {"_vminor", -1},
    {"_w", -1}, {"_x", 0}, {"_y", 1}, {"_z", 2},
});

// The strict comparison rejects duplicates as well as misordering. An underscore sorts before
// lower-case letters, so "_abs_z" precedes "_absolute".
constexpr bool own_names_sorted() {
  for (std::size_t i = 1; i < kOwnNames.size(); ++i)
    if (!(kOwnNames[i - 1].name < kOwnNames[i].name)) return false;
  return true;
}
static_assert(own_names_sorted(), "the interpreter's own names are kept sorted");

const OwnName* own_name(std::string_view name) {
  auto before = [](const OwnName& own, std::string_view n) { return own.name < n; };
  auto found = std::lower_bound(kOwnNames.begin(), kOwnNames.end(), name, before);
  // The search gives the first name not below the one sought, which may be another: "_foo" lands
  // on "_ijk_absolute_mode", so equality is checked.
  return found != kOwnNames.end() && found->name == name ? &*found : nullptr;
}

}  // namespace

// The extra element lets a parameter number serve directly as its index. The first frame belongs
// to the main program, so frames_.back() is valid outside calls too.
ParameterStore::ParameterStore() : numbered_(kLastParameter + 1, 0.0), frames_(1) {}

bool ParameterStore::read_only(int number) {
  return (number >= 5400 && number <= 5413) || (number >= 5420 && number <= 5428);
}

bool ParameterStore::read_only(std::string_view name) { return own_name(name) != nullptr; }

std::optional<double> ParameterStore::named(std::string_view name) const {
  if (!name.empty() && name[0] == '_') {
    if (const OwnName* own = own_name(name))
      return own->kept < 0 ? 0.0 : predefined_[static_cast<std::size_t>(own->kept)];
  }
  const auto& scope = !name.empty() && name[0] == '_' ? globals_ : frames_.back().locals;
  auto found = scope.find(name);
  if (found == scope.end()) return std::nullopt;
  return found->second;
}

void ParameterStore::pending(int number, std::string_view name, double value) {
  if (pending_size_ == pending_.size()) pending_.emplace_back();
  Setting& s = pending_[pending_size_++];
  s.number = number;
  s.name.assign(name);
  s.value = value;
}

bool ParameterStore::apply_settings() {
  bool kept = true;
  for (std::size_t n = 0; n < pending_size_; ++n) {
    const Setting& s = pending_[n];
    if (s.number > 0) {
      numbered_[static_cast<std::size_t>(s.number)] = s.value;
      continue;
    }
    auto& scope = s.name[0] == '_' ? globals_ : frames_.back().locals;
    auto found = scope.find(s.name);
    if (found != scope.end()) {
      found->second = s.value;
    } else if (named_count_ < kMostNamedParameters) {
      ++named_count_;
      scope.emplace(s.name, s.value);
    } else {
      kept = false;
    }
  }
  pending_size_ = 0;
  return kept;
}

// Arguments beyond the thirtieth are ignored, and missing ones read as 0. Parameters from #31 up
// are shared with the caller.
void ParameterStore::enter_call(const std::vector<double>& arguments) {
  Frame frame;
  for (std::size_t n = 1; n <= 30; ++n) {
    frame.arguments[n] = numbered_[n];
    numbered_[n] = n <= arguments.size() ? arguments[n - 1] : 0.0;
  }
  frames_.push_back(std::move(frame));
}

void ParameterStore::leave_call() {
  // The main program's frame is never popped.
  if (frames_.size() < 2) return;
  Frame& frame = frames_.back();
  for (std::size_t n = 1; n <= 30; ++n) numbered_[n] = frame.arguments[n];
  // The call's locals no longer count towards the limit; globals it created still do.
  named_count_ -= std::min(named_count_, frame.locals.size());
  frames_.pop_back();
}

}  // namespace wux::readback
