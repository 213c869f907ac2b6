#include "readback/reading/gcode_reader.h"

#include <limits>
#include <string>

namespace wux::readback {

using lexing::trimmed;

namespace {
constexpr double kUnknown = std::numeric_limits<double>::quiet_NaN();
}  // namespace

static_assert(static_cast<int>(GAction::spindle_rpm) < 64, "a line's G actions are bits of 64");

GcodeReader::GcodeReader(std::istream& in, const ControllerProfile& profile)
    : profile_(profile), buffer_(in), lexer_(profile, result_, parameters_),
      checks_(profile, result_, lexer_), offsets_(result_), modal_(result_, offsets_),
      motion_(profile, result_, offsets_, modal_, parameters_),
      o_words_(profile, result_, parameters_, lexer_, modal_) {
  current().position = {kUnknown, kUnknown, kUnknown};
  current().millimetres = profile.millimetres_at_start;
  current().cycle_back_to_r = profile.cycles_back_to_r_at_start;
}

void GcodeReader::set_machine(const MachineIni& machine) {
  o_words_.set_path(machine.subroutine_path);
  modal_.set_tools(machine);
  motion_.set_travel(machine);
  startup_code_ = machine.startup_code;
  startup_pending_ = !startup_code_.empty();
  if (machine.units_given) {
    current().millimetres = machine.millimetres;
    current().units_by_machine = true;
  }
  ParameterStore& parameters = parameters_.store();
  for (const auto& [number, value] : machine.parameters) parameters.set_numbered(number, value);
  parameters.apply_line();
  offsets_.set_parameters(machine.parameters, current());
}

bool GcodeReader::next() {
  if (!result_.queued.empty()) {
    result_.line = std::move(result_.queued.front());
    result_.queued.pop_front();
    queued_out_ = true;
    return true;
  }
  queued_out_ = false;
  if (result_.stop_reading) return false;
  OWordControl& flow = o_words_.control();
  if (startup_pending_) {
    // The machine's start-up code, as the controller reads it before the program: line 0.
    startup_pending_ = false;
    result_.number = 0;
    buffer_.set(startup_code_, startup_code_.size());
  } else if (const SourceLine* again = flow.replay()) {
    // A line of a subroutine file is counted as the line of its call.
    if (again->number != 0) result_.number = again->number;
    result_.external = again->number == 0 ? again : nullptr;
    buffer_.set(again->text, again->length);
  } else if (buffer_.next()) {
    result_.external = nullptr;
    result_.number = ++file_lines_;
    if (!flow.read_from_file(result_.number, buffer_.text(), buffer_.length())) {
      o_words_.stop_kept_lines();
      return true;
    }
  } else {
    return o_words_.end_of_file(current().ended);
  }
  interpret();
  flow.line_done();
  return true;
}

void GcodeReader::interpret() {
  result_.line.restart(result_.number);
  sorted_.clear();
  if (!line_readable()) return;
  std::string_view text = trimmed(buffer_.text());
  if (current().ended) {
    o_words_.after_end(text);
    return;
  }
  if (text == "%" && percent_line()) return;
  // Block delete: the switch is off, as a controller starts, so a line that begins with '/' is
  // run like any other.
  if (!text.empty() && text.front() == '/') text = trimmed(text.substr(1));
  if (!o_words_.read_line(text, buffer_.text(), buffer_.length(), current())) return;
  if (!check_line(text, states_[1 - current_])) {
    drop_line();
    return;
  }
  act_line();
}

// The tape marker: on the first line it opens the program, and the next one ends it; true when
// the line is done with.
bool GcodeReader::percent_line() {
  if (!profile_.percent_ends) return true;
  if (result_.number == 1) {
    current().percent_opened = true;
    return true;
  }
  if (!current().percent_opened) return false;
  result_.line.ends_program = true;
  current().ended = true;
  current().spindle_on = false;
  o_words_.control().reset();
  result_.queued.clear();
  return true;
}

// The check: the line's words read and held to the table, and all the line does worked out in
// `next`, with nothing of the reader's state changed.
[[gnu::always_inline]] inline
bool GcodeReader::check_line(std::string_view text, ModalState& next) {
  offsets_.begin_line();
  motion_.begin_line();
  modal_.drop();
  if (profile_.reads_language) parameters_.show_later(current(), result_.number);
  WordList& words = words_;
  words.clear();
  if (!lexer_.read_words(text, words)) return false;
  next = current();
  if (!words.empty() &&
      (!checks_.sort_words(words, sorted_) ||
       !modal_.next_modes(sorted_, current(), next, o_words_.control().call_depth()) ||
       !motion_.polar_axes(sorted_, current(), next) || !checks_.words_used(sorted_, next) ||
       !motion_.next_move(sorted_, current(), next)))
    return false;
  result_.line.has_command = result_.line.has_command || !words.empty();
  // The controller stops at a move past its travel: the line is refused, and reading stops.
  return motion_.within_travel(next);
}

void GcodeReader::drop_line() {
  parameters_.store().drop_line();
  result_.queued.clear();
  offsets_.begin_line();
  motion_.begin_line();
  modal_.drop();
}

// The act: the line takes effect.
[[gnu::always_inline]] inline
void GcodeReader::act_line() {
  if (!parameters_.store().apply_line()) {
    result_.refuse(Rule::too_many_parameters, "more than " + std::to_string(kMostNamedParameters) +
                                                  " named parameters: the new one is not kept");
  }
  current_ = 1 - current_;
  offsets_.commit();
  modal_.commit();
  motion_.commit();
  if (current().ended) {
    o_words_.control().reset();
    result_.queued.clear();
  }
}

// The line as bytes: text, and not longer than the controller reads.
[[gnu::always_inline]] inline
bool GcodeReader::line_readable() {
  std::size_t counted = buffer_.length() + (buffer_.cr_ended() ? 1 : 0);
  return (!buffer_.nul_seen() && counted <= profile_.longest_line) || refuse_unreadable(counted);
}

bool GcodeReader::refuse_unreadable(std::size_t counted) {
  if (buffer_.nul_seen()) {
    result_.stop_reading = true;
    return result_.refuse(Rule::binary_data, "binary data (a NUL byte): this is not a G-code "
                                             "text file; reading stops here");
  }
  return result_.refuse(Rule::line_too_long,
                        "line too long: " + std::to_string(counted) + " characters" +
                            (buffer_.cr_ended() ? ", its CR counted" : "") + " (at most " +
                            std::to_string(profile_.longest_line) + " are read)",
                        {{"length", static_cast<double>(counted)}});
}

}  // namespace wux::readback
