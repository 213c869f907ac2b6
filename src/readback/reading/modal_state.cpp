#include "readback/reading/modal_state.h"

#include <algorithm>
#include <string>

#include "readback/reading/coordinate_offsets.h"
#include "readback/reading/line_result.h"
#include "readback/reading/word_checks.h"
#include "readback/rules/length_units.h"

namespace wux::readback {

using lexing::whole;

namespace {

// The coordinate system a G54 to G59.3 code selects: 0 to 8.
int system_of(int tenths) { return tenths <= 590 ? tenths / 10 - 54 : tenths - 590 + 5; }

// The mode a motion code sets: the motion in effect, a canned cycle, or a motion made of
// straight lines (a spline, a thread, a rigid tap, a probe); false for a code of another kind.
[[gnu::always_inline]] inline
bool motion_mode(const GCode& code, ModalState& next) {
  switch (code.action) {
    case GAction::rapid: next.motion = Motion::rapid; break;
    case GAction::line: next.motion = Motion::line; break;
    case GAction::clockwise: next.motion = Motion::clockwise; break;
    case GAction::counter_clockwise: next.motion = Motion::counter_clockwise; break;
    case GAction::motion_off: next.motion.reset(); break;
    case GAction::canned_cycle:
      next.motion.reset();
      next.cycle = code.tenths / 10;
      next.special = 0;
      return true;
    case GAction::nurbs_start:
    case GAction::spline:
    case GAction::thread:
    case GAction::rigid_tap:
    case GAction::probe:
      next.motion = Motion::line;
      next.cycle = 0;
      next.special = code.tenths;
      if (code.action == GAction::probe) next.notes |= kNoteProbe;
      return true;
    default: return false;
  }
  next.cycle = next.special = 0;
  return true;
}

}  // namespace

void restore_modes(const ModalState& saved, ModalState& to) {
  to.plane = saved.plane;
  to.millimetres = saved.millimetres;
  to.incremental = saved.incremental;
  to.centre_absolute = saved.centre_absolute;
  to.feed_mode = saved.feed_mode;
  to.feed = saved.feed;
  to.feed_given = saved.feed_given;
  to.spindle_speed = saved.spindle_speed;
  to.spindle_on = saved.spindle_on;
  to.system = saved.system;
  to.cycle_back_to_r = saved.cycle_back_to_r;
  to.diameter_mode = saved.diameter_mode;
  to.surface_speed = saved.surface_speed;
}

void show_state(const ModalState& s, std::uint64_t number, ParameterStore& parameters) {
  using enum Predefined;
  const Position& at = s.position;
  parameters.set_position(known(at.x - s.origin.x), known(at.y - s.origin.y),
                          known(at.z - s.origin.z));
  auto set = [&](Predefined which, double value) { parameters.set_predefined(which, value); };
  set(x, known(at.x - s.origin.x));
  set(y, known(at.y - s.origin.y));
  set(z, known(at.z - s.origin.z));
  set(abs_x, known(at.x));
  set(abs_y, known(at.y));
  set(abs_z, known(at.z));
  set(feed, s.feed);
  set(rpm, s.spindle_speed);
  set(metric, s.millimetres ? 1 : 0);
  set(imperial, s.millimetres ? 0 : 1);
  set(absolute, s.incremental ? 0 : 1);
  set(incremental, s.incremental ? 1 : 0);
  set(inverse_time, s.feed_mode == FeedMode::inverse_time ? 1 : 0);
  set(units_per_minute, s.feed_mode == FeedMode::per_minute ? 1 : 0);
  set(units_per_rev, s.feed_mode == FeedMode::per_revolution ? 1 : 0);
  double mode = 800;
  if (s.cycle != 0) {
    mode = s.cycle * 10;
  } else if (s.motion) {
    mode = *s.motion == Motion::rapid ? 0 : *s.motion == Motion::line ? 10
           : *s.motion == Motion::clockwise ? 20 : 30;
  }
  set(motion_mode, mode);
  set(plane, s.plane == Plane::xy ? 170 : s.plane == Plane::zx ? 180 : 190);
  set(coord_system, s.system <= 5 ? 540 + s.system * 10 : 590 + s.system - 5);
  set(ijk_absolute_mode, s.centre_absolute ? 1 : 0);
  set(spindle_on, s.spindle_on ? 1 : 0);
  set(retract_r_plane, s.cycle_back_to_r ? 1 : 0);
  set(line, static_cast<double>(number));
}

void ModalCodes::set_tools(const MachineIni& machine) {
  tools_ = machine.tools;
  tool_table_ = machine.tool_table;
  table_millimetres_ = machine.millimetres;
}

double ModalCodes::table_to_file(bool millimetres) const {
  return (table_millimetres_ ? 1 : kMillimetresPerInch) / (millimetres ? 1 : kMillimetresPerInch);
}

bool ModalCodes::next_modes(const LineWords& sorted, const ModalState& current, ModalState& next,
                            std::size_t call_depth) {
  if (!line_modes(sorted, current, next)) return false;
  // The program's zero is worked out again only on a line that moves it: G54 to G59.3 here, G92
  // and its kin, G52 and G10 with the line's move. Otherwise it stands where the lines before
  // put it.
  if (sorted.has(GAction::work_offset)) offsets_.place_origin(next);
  // A feed mode named, even the one in effect, sets the feed rate to zero until an F.
  if (sorted.g(GGroup::feed_mode)) {
    next.feed = 0;
    next.feed_given = false;
  }
  if (!compensation_allows(sorted, current, next) || !line_words(sorted, next)) return false;
  if (const MCode* spindle = sorted.m(MGroup::spindle))
    next.spindle_on = spindle->action != MAction::spindle_stop;
  constexpr std::uint32_t state_groups = 1u << static_cast<int>(MGroup::tool_change) |
                                         1u << static_cast<int>(MGroup::io) |
                                         1u << static_cast<int>(MGroup::modal_state);
  if ((sorted.m_groups & state_groups) && !state_codes(sorted, next, call_depth)) return false;
  if (sorted.has(GAction::dwell)) {
    const Word* p = sorted.given('P');
    if (holds(sorted.g(GGroup::non_modal)->needs & ~sorted.letters, 'P'))
      return result_.refuse(Rule::dwell_without_pause, "G04 needs P, the pause in seconds");
    if (p && p->value < 0)
      return result_.refuse(Rule::negative_pause, "negative pause " + p->text());
    result_.line.dwell_seconds = p ? p->value : 0;
  }
  return true;
}

// The modes the line's G codes set.
[[gnu::always_inline]] inline
bool ModalCodes::line_modes(const LineWords& sorted, const ModalState& current,
                            ModalState& next) {
  for (std::uint32_t groups = sorted.g_groups; groups; groups &= groups - 1) {
    const GCode* code = sorted.g_codes[std::countr_zero(groups)];
    if (motion_mode(*code, next)) continue;
    switch (code->action) {
      case GAction::plane_xy: next.plane = Plane::xy; break;
      case GAction::plane_zx: next.plane = Plane::zx; break;
      case GAction::plane_yz: next.plane = Plane::yz; break;
      case GAction::inch:
      case GAction::millimetres:
        next.millimetres = code->action == GAction::millimetres;
        next.units_given = true;
        next.units_by_machine = result_.number == 0;  // the start-up code's line
        break;
      case GAction::absolute: next.incremental = false; break;
      case GAction::incremental: next.incremental = true; break;
      case GAction::centre_absolute: next.centre_absolute = true; break;
      case GAction::centre_incremental: next.centre_absolute = false; break;
      case GAction::inverse_time: next.feed_mode = FeedMode::inverse_time; break;
      case GAction::per_minute: next.feed_mode = FeedMode::per_minute; break;
      case GAction::per_revolution: next.feed_mode = FeedMode::per_revolution; break;
      case GAction::compensation_left:
      case GAction::compensation_right:
        next.compensation_used = true;
        next.cutter_on = true;
        break;
      case GAction::compensation_off: next.cutter_on = false; break;
      case GAction::length_on: {
        // G43: the length of tool H (else the tool in the spindle) in the machine's table.
        next.compensation_used = true;
        const Word* h = sorted.given('H');
        int tool = h ? static_cast<int>(std::min(std::max(h->value, 0.0), 1e9))
                     : next.tool_in_spindle;
        auto found = tools_.find(tool);
        next.tool_length =
            found != tools_.end() ? found->second.length * table_to_file(next.millimetres) : 0;
        break;
      }
      case GAction::length_dynamic: {
        next.compensation_used = true;
        const Word* z = sorted.given('Z');
        next.tool_length = z ? z->value : 0;
        break;
      }
      case GAction::length_off: next.tool_length = 0; break;
      // G28.1, G30.1: where the tool stands becomes the point G28 or G30 goes to.
      case GAction::store_home: offsets_.store_point(code->tenths != 281, current.position); break;
      case GAction::diameter_mode:
        next.diameter_mode = true;
        next.notes |= kNoteDiameterMode;
        break;
      case GAction::radius_mode: next.diameter_mode = false; break;
      case GAction::surface_speed:
        if (holds(code->needs & ~sorted.letters, 'S'))
          return result_.refuse(Rule::code_misused, "G96 needs S, the surface speed");
        next.surface_speed = true;
        next.notes |= kNoteSurfaceSpeed;
        break;
      case GAction::spindle_rpm: next.surface_speed = false; break;
      case GAction::lathe_cycle: next.notes |= kNoteLatheCycle; break;
      case GAction::return_to_start: next.cycle_back_to_r = false; break;
      case GAction::return_to_r: next.cycle_back_to_r = true; break;
      case GAction::work_offset: next.system = system_of(code->tenths); break;
      default: break;  // G05.3 makes its moves with the line's move
    }
  }
  return true;
}

// F, S and T.
[[gnu::always_inline]] inline
bool ModalCodes::line_words(const LineWords& sorted, ModalState& next) {
  if (const Word* f = sorted.given('F')) {
    if (f->value < 0) return result_.refuse(Rule::negative_feed, "negative feed rate " + f->text());
    next.feed = f->value;
    next.feed_given = true;
  }
  if (const Word* s = sorted.given('S')) {
    if (s->value < 0)
      return result_.refuse(Rule::negative_spindle_speed, "negative spindle speed " + s->text());
    next.spindle_speed = s->value;
  }
  if (const Word* t = sorted.given('T')) {
    if (t->value < 0 || !whole(t->value)) {
      return result_.refuse(Rule::bad_tool_number,
                            "tool number " + t->text() + " must be a whole number, 0 or more");
    }
    next.tool_selected = static_cast<int>(std::min(t->value, 1e9));
    if (tool_table_ && next.tool_selected != 0 && !tools_.count(next.tool_selected)) {
      return result_.refuse(Rule::tool_not_in_table,
                            "tool " + t->text() + " is not in the machine's tool table");
    }
  }
  return true;
}

// What the controller forbids while cutter compensation is on. A line acts in the controller's
// order: the tool change and the plane come before G40, G41 and G42, so they are held to the
// compensation of the lines before; a tool length, a coordinate system, the path mode, G28, G30,
// G10, G92, G52 and the motion come after, so they are held to the compensation the line leaves.
[[gnu::always_inline]] inline
bool ModalCodes::compensation_allows(const LineWords& sorted, const ModalState& current,
                                     const ModalState& next) {
  auto forbid = [&](const char* what) {
    return result_.refuse(Rule::change_under_compensation,
                          std::string(what) + " while cutter compensation is on (G40 first)");
  };
  if (current.cutter_on) {
    if (next.plane != current.plane) return forbid("another plane");
    if (sorted.m(MGroup::tool_change)) return forbid("a tool change (M6)");
    const GCode* side = sorted.g(GGroup::cutter_radius);
    if (side && side->action != GAction::compensation_off)
      return forbid("compensation turned on again");
  }
  if (!next.cutter_on) return true;
  if (sorted.g(GGroup::path_control)) return forbid("the path mode changed");
  if (sorted.has(GAction::work_offset)) return forbid("a coordinate system chosen");
  if (sorted.has(GAction::set_origin) || sorted.has(GAction::local_origin))
    return forbid("the program's zero moved (G92, G52)");
  if (sorted.has(GAction::home) || sorted.has(GAction::home_second))
    return forbid("a move to a stored point (G28, G30)");
  if (sorted.g(GGroup::tool_length)) return forbid("a tool length changed");
  if (sorted.has(GAction::canned_cycle)) return forbid("a canned cycle");
  if (sorted.has(GAction::set_offsets)) {
    const Word* l = sorted.given('L');
    const Word* p = sorted.given('P');
    if (l && p && g10_system(l->value, p->value, next.system) == next.system)
      return forbid("the zero of the coordinate system in effect moved (G10)");
  }
  return true;
}

// The codes that set state only: M61 (the tool in the spindle), M62 to M68 (outputs and
// inputs), M70 to M73 (the modal state saved and restored).
bool ModalCodes::state_codes(const LineWords& sorted, ModalState& next, std::size_t call_depth) {
  if (!tool_codes(sorted, next) || !io_codes(sorted)) return false;
  const MCode* modes = sorted.m(MGroup::modal_state);
  if (!modes) return true;
  switch (modes->action) {
    case MAction::save_state: pending_ = Pending::save; pending_state_ = next; break;
    case MAction::drop_state: pending_ = Pending::drop; break;
    case MAction::restore_state:
      if (!saved_modes_)
        return result_.refuse(Rule::code_misused, "M72 with no modal state saved (M70 first)");
      restore_modes(*saved_modes_, next);
      offsets_.place_origin(next);
      break;
    default:  // M73: saved, and restored when the subroutine returns
      pending_ = Pending::save_for_call;
      pending_state_ = next;
      pending_depth_ = call_depth;
      break;
  }
  return true;
}

bool ModalCodes::tool_codes(const LineWords& sorted, ModalState& next) {
  const MCode* tool = sorted.m(MGroup::tool_change);
  if (!tool) return true;
  int number = next.tool_selected;
  if (tool->action == MAction::tool_number) {
    const Word* q = sorted.given('Q');
    if (!q || q->value < 0 || !whole(q->value)) {
      return result_.refuse(Rule::bad_tool_number,
                            "M61 needs Q, a tool number: a whole number, 0 or more");
    }
    number = static_cast<int>(std::min(q->value, 1e9));
    if (tool_table_ && number != 0 && !tools_.count(number))
      return result_.refuse(Rule::tool_not_in_table, "tool Q" + std::to_string(number) +
                                                         " is not in the machine's tool table");
  }
  next.tool_in_spindle = number;
  auto found = tools_.find(number);
  if (found != tools_.end())
    next.table_diameter = found->second.diameter * table_to_file(next.millimetres);
  return true;
}

// M62 to M68: the words each needs, as its row in the profile's table gives them.
bool ModalCodes::io_codes(const LineWords& sorted) {
  const MCode* io = sorted.m(MGroup::io);
  if (!io) return true;
  std::string code = code_name('M', io->tenths);
  Letters missing = io->needs & ~sorted.letters;
  if (holds(missing, 'P'))
    return result_.refuse(Rule::code_misused, code + " needs P, the output's number");
  if (io->needs_one && !(io->needs_one & sorted.letters))
    return result_.refuse(Rule::code_misused, code + " needs P or E, the input's number");
  if (holds(missing, 'E'))
    return result_.refuse(Rule::code_misused, code + " needs E, the output's number");
  return true;
}

void ModalCodes::keep_saved() {
  switch (pending_) {
    case Pending::none: return;
    case Pending::save: saved_modes_ = pending_state_; break;
    case Pending::drop: saved_modes_.reset(); break;
    case Pending::save_for_call:
      if (call_modes_.size() <= pending_depth_) call_modes_.resize(pending_depth_ + 1);
      call_modes_[pending_depth_] = pending_state_;
      break;
  }
  pending_ = Pending::none;
}

void ModalCodes::call_returned(std::size_t depth, ModalState& state) {
  if (depth < call_modes_.size() && call_modes_[depth]) {
    restore_modes(*call_modes_[depth], state);
    offsets_.place_origin(state);
    call_modes_[depth].reset();
  }
}

}  // namespace wux::readback
