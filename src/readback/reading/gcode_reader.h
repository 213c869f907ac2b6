// Reading a G-code file back as one controller's interpreter reads it, line by line: each line
// checked whole against the profile, then acted on, its moves handed out with its number. The
// reader is made of one unit per job, each named after it; this class puts them together.
#pragma once

#include <array>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

#include "readback/reading/coordinate_offsets.h"
#include "readback/reading/line_buffer.h"
#include "readback/reading/line_result.h"
#include "readback/reading/machine_ini.h"
#include "readback/reading/modal_state.h"
#include "readback/reading/motion_moves.h"
#include "readback/reading/o_word_control.h"
#include "readback/reading/parameter_store.h"
#include "readback/reading/read_line.h"
#include "readback/reading/word_checks.h"
#include "readback/reading/word_lexer.h"
#include "readback/rules/controller_profile.h"
#include "readback/rules/rule_table.h"

namespace wux::readback {

// A line is read in two steps, as the controller's interpreter does: it is checked, then it acts.
//
// The check (check_line) reads the line's words, holds them to the profile's table and to each
// other (WordChecks), and works out everything the line would do in a copy of the modal state:
// its modes (ModalCodes), its moves (MotionMoves), the offsets it sets (CoordinateOffsets), the
// parameters it sets (held back in the ParameterStore). Any refusal ends the line there, and
// nothing of it takes effect: what lasts beyond the line is only ever held back during the check.
//
// The act (act_line) then changes the reader's state: the parameters set, the modal state worked
// out put in place of the one before, and what each unit held back joined to what it keeps.
//
// Lines of O words (OWordReader) are read and run before any of this, and a line's bytes
// (LineBuffer) are held to the profile's longest line before either.
class GcodeReader {
 public:
  explicit GcodeReader(std::istream& in,
                       const ControllerProfile& profile = linuxcnc_profile());
  // Its units refer to one another.
  GcodeReader(const GcodeReader&) = delete;
  GcodeReader& operator=(const GcodeReader&) = delete;

  // How far a spline's chords may stray from it, in file units: a hundredth of the tool's
  // diameter (by default of the default tool).
  void set_chord_tolerance(double tolerance) { motion_.set_chord_tolerance(tolerance); }
  // The machine's ini (linuxcnc): its units and parameters at the start, its start-up code read
  // before the first line (as line 0), its subroutine path for the calls of subroutines the
  // file does not define. Given before the first line is read.
  void set_machine(const MachineIni& machine);
  // The host that subroutine files are opened through (by default this process's).
  void set_host(Host& host) { o_words_.set_host(host); }

  // Reads the next line into line(); false at the end of the file, or after a line of binary
  // data, after which nothing more is read.
  bool next();

  const ReadLine& line() const { return result_.line; }
  const ModalState& state() const { return states_[current_]; }
  // Whether the line just read may be run again, by a loop or a subroutine's call.
  bool may_run_again() const { return o_words_.control().keeping(); }

  // The G or M code of a modal group, and the value of a word, on the line last read from the
  // file, for a tool that writes the line again; none for the further moves of a canned cycle
  // handed out after its line, nor for a refused line.
  const GCode* line_code(GGroup group) const {
    return queued_out_ || result_.line.refused ? nullptr : sorted_.g(group);
  }
  const MCode* line_code(MGroup group) const {
    return queued_out_ || result_.line.refused ? nullptr : sorted_.m(group);
  }
  std::optional<double> line_word(char letter) const {
    const Word* word = queued_out_ || result_.line.refused ? nullptr : sorted_.given(letter);
    return word ? std::optional<double>(word->value) : std::nullopt;
  }

 private:
  // Reads the current line: check_line(), then, if nothing was refused, act_line().
  void interpret();
  bool line_readable();
  bool refuse_unreadable(std::size_t counted);
  bool percent_line();
  bool check_line(std::string_view text, ModalState& next);
  void act_line();
  // The line's check failed: what it held back is dropped.
  void drop_line();

  ModalState& current() { return states_[current_]; }

  const ControllerProfile& profile_;
  LineBuffer buffer_;
  LineResult result_;
  ReadableParameters parameters_;
  WordLexer lexer_;
  WordChecks checks_;
  CoordinateOffsets offsets_;
  ModalCodes modal_;
  MotionMoves motion_;
  OWordReader o_words_;

  bool queued_out_ = false;      // line() is one of the further moves queued after its line
  std::uint64_t file_lines_ = 0; // the lines read from the file so far
  std::string startup_code_;     // read before the first line, as line 0
  bool startup_pending_ = false;

  // Kept from line to line: the words of the line being read, for their storage, and the same
  // words sorted, whose slots are emptied one by one after each line rather than all at once.
  WordList words_;
  LineWords sorted_;

  // The modal state as the lines read so far left it, and the one the current line is worked
  // out in; they change places when a line takes effect, so that a line copies the state once.
  std::array<ModalState, 2> states_;
  std::size_t current_ = 0;
};

}  // namespace wux::readback
