/*
 * Resolves a controller to its profile and a code number to its table row, with G and M lookups
 * passing through one filter on the row's refusal.
 */
#include "readback/rules/controller_profile.h"

namespace wux::readback {

namespace {

// A row with an error number still passes if a build option lifts it, so callers must read its
// refusal themselves.
template <typename Code>
const Code* runs(const Code* row) {
  return row && may_run(row->refusal) ? row : nullptr;
}

}  // namespace

std::span<const ControllerProfile* const> profiles() {
  // Must follow the order of Controller, whose value profile_of() uses as the index; static,
  // because the returned span only points at it.
  static const std::array<const ControllerProfile*, kControllers> all = {&linuxcnc_profile(),
                                                                         &grbl_profile()};
  return all;
}

std::span<const ControllerProfile* const> conversion_targets() {
  // Ordered differently from Controller, so never index it by one.
  static const std::array<const ControllerProfile*, kControllers> all = {&grbl_profile(),
                                                                         &linuxcnc_profile()};
  return all;
}

const ControllerProfile& profile_of(Controller controller) {
  return *profiles()[static_cast<std::size_t>(controller)];
}

const ControllerProfile* profile_named(std::string_view name) {
  for (const ControllerProfile* p : profiles())
    if (p->name == name) return p;
  return nullptr;
}

const GCode* find_g_code(const ControllerProfile& profile, int tenths) {
  return runs(profile.g_codes->row(tenths));
}

const MCode* find_m_code(const ControllerProfile& profile, int tenths) {
  return runs(profile.m_codes->row(tenths));
}

bool knows_letter(const ControllerProfile& profile, char letter) {
  return profile.letters.find(letter) != std::string_view::npos;
}

}  // namespace wux::readback
