// Reading a G-code file back as one controller's interpreter reads it: the file streamed line by
// line, each line split into its words and comments and held to the controller's profile, the
// modal state (motion, plane, units, distance and feed modes, origin, spindle) carried from line
// to line, and each line's moves with its number.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <deque>
#include <istream>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/host.h"
#include "readback/reading/machine_ini.h"
#include "readback/reading/o_word_control.h"
#include "readback/reading/parameter_store.h"
#include "readback/rules/controller_profile.h"
#include "readback/rules/rule_table.h"

namespace wux::readback {

// A word a modal value has not yet been given by.
inline constexpr double kNotGiven = std::numeric_limits<double>::quiet_NaN();

enum class Motion { rapid, line, clockwise, counter_clockwise };

// The plane an arc turns in, its two axes in the order that makes G03 counter-clockwise.
enum class Plane { xy, zx, yz };

// How the F word is read: units per minute (G94), minutes' inverse (G93), units per spindle turn
// (G95).
enum class FeedMode { per_minute, inverse_time, per_revolution };

// A point of the tool centre; an axis the file has not yet named is not known (NaN).
struct Position {
  double x;
  double y;
  double z;
};

// One move of the tool, as the controller would make it.
struct Move {
  // Provided, so that making a Move in place (as optional::emplace does) sets each field once
  // rather than clearing the whole first.
  Move() noexcept {}
  Motion motion = Motion::line;
  Position from{};            // where the move starts
  Position to{};              // where it ends
  Plane plane = Plane::xy;    // arcs: the plane of the circle
  double centre_x = 0;        // arcs: the centre of the circle, on the two axes of its plane
  double centre_y = 0;
  double centre_z = 0;
  int turns = 1;              // arcs: P, the turns it makes; the last one ends at its end point
  double feed = 0;            // the F word in effect, 0 while none is set
  FeedMode feed_mode = FeedMode::per_minute;  // how feed is read
  double spindle_speed = 0;   // the S word in effect (turns per minute)
  bool spindle_on = false;    // whether the spindle turns during the move
};

// The texts of a line's comments. Their strings are kept from line to line and only refilled,
// so that a line's comments take no new storage once the lines before have given it.
class LineComments {
 public:
  LineComments() = default;
  LineComments(const LineComments&) = default;
  LineComments& operator=(const LineComments&) = default;
  LineComments(LineComments&& other) noexcept
      : texts_(std::move(other.texts_)), size_(std::exchange(other.size_, 0)) {}
  LineComments& operator=(LineComments&& other) noexcept {
    texts_ = std::move(other.texts_);
    size_ = std::exchange(other.size_, 0);
    return *this;
  }

  void clear() { size_ = 0; }
  void push_back(std::string_view text) {
    if (size_ == texts_.size()) texts_.emplace_back();
    texts_[size_++].assign(text);
  }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const std::string& operator[](std::size_t n) const { return texts_[n]; }
  const std::string* begin() const { return texts_.data(); }
  const std::string* end() const { return texts_.data() + size_; }
  operator std::span<const std::string>() const { return {begin(), size_}; }

 private:
  std::vector<std::string> texts_;
  std::size_t size_ = 0;
};

// What one line of the file holds once it has been read.
struct ReadLine {
  std::uint64_t number = 0;           // line number, counted from 1
  std::vector<Diagnostic> findings;   // refusals and warnings of the reading itself
  bool refused = false;               // the line holds an error: nothing of it takes effect
  std::optional<Move> move;           // the move the line makes, if any
  std::optional<Move> second_move;    // G28, G30: the rapid on from move's end to the stored point
  LineComments comments;              // the text inside each pair of parentheses
  bool has_command = false;           // the line holds at least one word
  bool ends_program = false;          // M2, M30, M99 or the closing % on this line
  bool after_end = false;             // the line stands after the program end: it is not run
  double dwell_seconds = 0;           // G04 P: the pause the line makes
  bool waits = false;                 // the controller lets the moves before end first (a
                                      // dwell, the spindle or coolant changed, a stop or end)
  bool waits_after_move = false;      // grbl: and after the line's own move (a stop or end)
  // grbl: the move as GRBL works it out, in mm and single precision: where it starts and ends,
  // and an arc's centre from its start on the two axes of its plane.
  bool single_set = false;
  std::array<float, 3> single_from{};
  std::array<float, 3> single_to{};
  std::array<float, 2> single_offset{};

  // Empties the line for the next one read, numbered `n`, as a new ReadLine is, except that its
  // findings and comments keep their storage for it. (A field added above is reset here too.)
  void restart(std::uint64_t n) {
    number = n;
    findings.clear();
    refused = false;
    move.reset();
    second_move.reset();
    comments.clear();
    has_command = false;
    ends_program = false;
    after_end = false;
    dwell_seconds = 0;
    waits = false;
    waits_after_move = false;
    single_set = false;
  }
};

// What a file asks for that the figures read otherwise or leave out, one bit each, for the
// summary to say.
inline constexpr unsigned kNoteDiameterMode = 1;  // G07: X words read as diameters
inline constexpr unsigned kNoteLatheCycle = 2;    // G70 to G72, G76: their moves left out
inline constexpr unsigned kNoteProbe = 4;         // G38.2 to G38.5: taken to the end point given
inline constexpr unsigned kNoteSurfaceSpeed = 8;  // G96: the turns a minute are not known

// The modal state the controller keeps from line to line.
struct ModalState {
  std::optional<Motion> motion;  // the motion code in effect; none before the first
  Plane plane = Plane::xy;       // G17, G18 or G19
  bool millimetres = false;      // G21 in effect; inch (G20) otherwise
  bool units_given = false;      // the file has said G20 or G21; else the units are assumed
  bool units_by_machine = false; // the units are the machine's ini's (LINEAR_UNITS, start-up
                                 // code) until the file says G20 or G21
  bool incremental = false;      // G91 in effect; absolute (G90) otherwise
  bool centre_absolute = false;  // G90.1: I, J and K name the centre itself, not its offset
  FeedMode feed_mode = FeedMode::per_minute;
  double feed = 0;               // the last F word, 0 while none is set
  bool feed_given = false;       // an F word has been read
  double spindle_speed = 0;      // the last S word
  bool spindle_on = false;       // M3 or M4 in effect, not yet stopped by M5 or the end
  Position position{};           // where the tool stands, on the machine's axes (the stored
                                 // offsets of the coordinate systems taken as zero at start)
  Position origin{};             // where the program's zero stands on those axes: the zero of
                                 // the coordinate system in effect, moved by G92 or G52
  int system = 0;                // the coordinate system in effect, 0 to 8 for G54 to G59.3
                                 // (each system's zero, as G10 L2 or L20 sets it, the reader
                                 // keeps apart, so that the state is small to copy)
  Position shift{};              // G92, G52: how far the program's zero is moved from it
  Position saved_shift{};        // G92.2: the shift G92.3 brings back
  bool compensation_used = false;  // G41, G42 or G43 read: the path is not where it is drawn
  bool cutter_on = false;        // G41 or G42 in effect, not yet ended by G40
  bool percent_opened = false;   // the first line is %: the next % line ends the program
  bool ended = false;            // M2, M30, M99 or the closing % has been read
  int cycle = 0;                 // the canned cycle in effect (81 to 89), 0 while none
  bool cycle_back_to_r = false;  // G99 in effect: a cycle retracts to R; to where it began (G98)
  double cycle_r = kNotGiven;    // the cycle's last R, Z, P and Q words, as written
  double cycle_z = kNotGiven;
  double cycle_p = kNotGiven;
  double cycle_q = kNotGiven;
  double cycle_begin_z = kNotGiven;  // Z where the cycle in effect began, on its first line
  int special = 0;               // a motion code made of lines, in tenths (51 for G05.1, 52 for
                                 // G05.2's block, 330, 331, 382 to 385), 0 while the motion is
                                 // G00 to G03 or none
  bool diameter_mode = false;    // G07 in effect: X words are diameters
  bool surface_speed = false;    // G96 in effect: S is a surface speed
  unsigned notes = 0;            // the kNote bits of what the file has asked for
  int tool_selected = 0;         // the last T word
  int tool_in_spindle = -1;      // the tool M6 or M61 put in the spindle; -1 before any
  double table_diameter = kNotGiven;  // its diameter in the machine's tool table, in file units
  double tool_length = 0;        // the tool length in effect (G43 from the table, G43.1 given)
};

// Calls each(move) for the moves of a line, in the order they are made.
template <typename Each>
void for_each_move(const ReadLine& line, Each&& each) {
  if (line.move) each(*line.move);
  if (line.second_move) each(*line.second_move);
}

class GcodeReader {
 public:
  explicit GcodeReader(std::istream& in,
                       const ControllerProfile& profile = linuxcnc_profile());

  // How far a spline's chords may stray from it, in file units: a hundredth of the tool's
  // diameter (by default of the default tool).
  void set_chord_tolerance(double tolerance) { chord_tolerance_ = tolerance; }
  // The machine's ini (linuxcnc): its units and parameters at the start, its start-up code read
  // before the first line (as line 0), its subroutine path for the calls of subroutines the
  // file does not define. Given before the first line is read.
  void set_machine(const MachineIni& machine);
  // The host that subroutine files are opened through (by default this process's).
  void set_host(Host& host) { host_ = &host; }

  // Reads the next line into line(); false at the end of the file, or after a line of binary
  // data, after which nothing more is read.
  bool next();

  const ReadLine& line() const { return line_; }
  const ModalState& state() const { return states_[current_]; }
  // Whether the line just read may be run again, by a loop or a subroutine's call.
  bool may_run_again() const { return flow_.keeping(); }

  // The G or M code of a modal group, and the value of a word, on the line last read from the
  // file, for a tool that writes the line again; none for the further moves of a canned cycle
  // handed out after its line, nor for a refused line.
  const GCode* line_code(GGroup group) const {
    return queued_out_ || line_.refused ? nullptr : sorted_.g(group);
  }
  const MCode* line_code(MGroup group) const {
    return queued_out_ || line_.refused ? nullptr : sorted_.m(group);
  }
  std::optional<double> line_word(char letter) const {
    const Word* word = queued_out_ || line_.refused ? nullptr : sorted_.given(letter);
    return word ? std::optional<double>(word->value) : std::nullopt;
  }

 private:
  struct Word {  // one word of a line: its letter and number
    char letter;
    double value;
    std::string_view written;  // its number (or expression) as the line holds it, blanks and all
    // The letter and the number as written, blanks removed ("G01", "F12"), for a finding.
    std::string text() const;
  };
  // The words of a line; kept from line to line, so that they take no new storage once the
  // lines before have given it.
  using WordList = std::vector<Word>;
  // A line's words sorted by letter and modal group. It is kept from line to line: clear()
  // empties only the slots the line filled, as its bits of letters and groups tell.
  struct LineWords {
    const Word* by_letter[28] = {};       // every word but G and M, by its letter; '@' and
                                          // '^' (polar coordinates) after Z
    const GCode* g_codes[kGGroups] = {};  // the G code of each modal group
    const Word* g_words[kGGroups] = {};   // and the word that gave it
    const MCode* m_codes[kMGroups] = {};  // the M code of each modal group
    const Word* m_words[kMGroups] = {};
    std::uint64_t actions = 0;            // a bit for each GAction of the G codes
    std::uint32_t letters = 0;            // a bit for each letter of by_letter filled, A first
    std::uint32_t g_groups = 0;           // a bit for each G group filled
    std::uint32_t m_groups = 0;           // and for each M group
    const Word* given(char letter) const { return by_letter[letter_index(letter)]; }
    const GCode* g(GGroup group) const { return g_codes[static_cast<int>(group)]; }
    const MCode* m(MGroup group) const { return m_codes[static_cast<int>(group)]; }
    bool has(GAction action) const { return actions & action_bit(action); }
    static std::uint64_t action_bit(GAction action) {
      return std::uint64_t{1} << static_cast<int>(action);
    }
    static constexpr unsigned letter_index(char letter) {
      return letter == '@' ? 26u : letter == '^' ? 27u : static_cast<unsigned>(letter - 'A');
    }
    static constexpr std::uint32_t letter_bit(char letter) {
      return std::uint32_t{1} << letter_index(letter);
    }
    // Whether the line names an axis: X, Y, Z, A, B or C.
    bool axes() const {
      constexpr std::uint32_t axis_letters = letter_bit('X') | letter_bit('Y') | letter_bit('Z') |
                                             letter_bit('A') | letter_bit('B') | letter_bit('C');
      return letters & axis_letters;
    }
    // Empties the slots the line filled, as its bits of letters and groups tell.
    void clear() {
      for (std::uint32_t bits = letters; bits; bits &= bits - 1)
        by_letter[std::countr_zero(bits)] = nullptr;
      for (std::uint32_t bits = g_groups; bits; bits &= bits - 1) {
        g_codes[std::countr_zero(bits)] = nullptr;
        g_words[std::countr_zero(bits)] = nullptr;
      }
      for (std::uint32_t bits = m_groups; bits; bits &= bits - 1) {
        m_codes[std::countr_zero(bits)] = nullptr;
        m_words[std::countr_zero(bits)] = nullptr;
      }
      actions = 0;
      letters = g_groups = m_groups = 0;
    }
  };

  bool next_raw_line();
  bool stop_kept_lines();
  bool end_of_input();
  // Reads the current line: first the whole line is checked (its bytes, its words, the words
  // against each other and against the modal state), then, if nothing was refused, it acts.
  void interpret();
  bool line_readable();
  bool refuse_unreadable(std::size_t counted);
  bool read_words(std::string_view text, WordList& words);
  bool read_expression_word(std::string_view text, std::size_t& at, Word& word);
  bool check_word(std::string_view text, std::size_t at, Word& word);
  bool read_setting(std::string_view text, std::size_t& at);
  // Whether the profile knows words of this letter (upper case).
  bool knows(char letter) const {
    unsigned index = LineWords::letter_index(letter);
    return index < 28 && (letters_ & (std::uint32_t{1} << index));
  }
  bool sort_words(const WordList& words, LineWords& sorted);
  bool next_modes(const LineWords& sorted, ModalState& next);
  bool words_used(const LineWords& sorted, const ModalState& next);
  bool next_move(const LineWords& sorted, ModalState& next);
  bool polar_axes(LineWords& sorted, const ModalState& next);
  bool state_codes(const LineWords& sorted, ModalState& next);
  bool special_move(const LineWords& sorted, ModalState& next, Move& move);
  bool spline_moves(const LineWords& sorted, ModalState& next, Move& move);
  bool nurbs_point(const LineWords& sorted, ModalState& next, Move& move);
  bool nurbs_moves(ModalState& next);
  // Hands out the chords of a curve from `from` through `points` as the line's moves, the
  // first on the line and the others after it.
  void chord_moves(const Move& made, Position from, const std::vector<Position>& points);
  bool arc_centre(const LineWords& sorted, const ModalState& next, Move& move);
  bool feed_for(const LineWords& sorted, const ModalState& next, int tenths);
  bool cycle_moves(const LineWords& sorted, ModalState& next);
  bool set_offsets(const LineWords& sorted, ModalState& next);
  bool compensation_allows(const LineWords& sorted, const ModalState& next);
  bool end_of_program(const LineWords& sorted, ModalState& next);
  std::string_view o_word_text(std::string_view text, std::string& relabelled);
  void load_subroutine_file(const std::string& label);
  // The parameters for an expression to read, the interpreter's own set first from the state
  // they show.
  const ParameterStore& readable_parameters();
  void show_state(const ModalState& s, std::uint64_t number);
  // A line that begins with an O word: its control run.
  void run_o_word(std::string_view text, const std::string& label, OKeyword keyword,
                  std::size_t rest);
  bool refuse(const struct ValueError& error);
  void refuse_rerun_bound();
  // The line refused, nothing of it taking effect; false, to return at once.
  bool refuse(Rule rule, std::string text, std::vector<FindingFigure> figures = {});
  void warn(Rule rule, std::string text);
  // A finding's text, with where it stands in a subroutine file when the line is one's.
  std::string placed(std::string text) const;

  std::istream& in_;
  std::vector<char> buffer_;
  std::size_t buffer_at_ = 0;
  std::size_t buffer_end_ = 0;
  std::size_t buffer_nul_ = 0;  // where the buffer's first NUL stands; buffer_end_ if it has none
  bool input_done_ = false;
  bool stopped_ = false;

  const ControllerProfile& profile_;
  std::string_view text_;       // the current line, cut at kLongestLineOfAny characters: in
                                // the buffer, or in stored_
  std::string stored_;          // a line read again, or one that runs over the buffer's end
  std::size_t text_length_ = 0; // its whole length, its line end left out
  bool cr_ended_ = false;       // it ended in CR LF
  bool nul_seen_ = false;       // the current line holds a NUL byte
  char last_ = 0;               // the last character read of the current line
  std::uint64_t number_ = 0;     // the number of the line being read
  std::uint64_t file_lines_ = 0; // the lines read from the file so far
  bool open_reported_ = false;   // a block left open at the end has been reported

  ParameterStore parameters_;
  // The interpreter's own parameters show the modal state as it stood before the last line of
  // words, and that line's number. They are set from it only when an expression is to read
  // them; till then the state stays as it was in one of states_, for a line works in the other.
  const ModalState* shown_state_ = nullptr;
  std::uint64_t shown_line_ = 0;
  OWordControl flow_;
  std::vector<double> seek_arguments_;  // the values of a call whose subroutine is looked for
  std::uint64_t seek_number_ = 0;       // and the line of that call
  bool in_sub_after_end_ = false;       // a subroutine's definition after the program end
  std::deque<ReadLine> queued_;  // the further moves of a canned cycle's or a spline's line
  bool queued_out_ = false;      // line_ is one of them
  double chord_tolerance_ = 0;   // a spline's chords' tolerance; 0 for the default tool's
  std::vector<std::string> subroutine_path_;  // the folders subroutine files are looked for in
  Host* host_ = &posix_host();                // and what they are opened through
  std::string startup_code_;     // read before the first line, as line 0
  std::deque<std::string> subroutine_files_;  // the names of the subroutine files read
  const SourceLine* external_ = nullptr;  // the line being read, when it is a subroutine file's
  bool startup_pending_ = false;
  std::map<int, TableTool> tools_;  // the machine's tool table
  bool tool_table_ = false;         // one was given: a tool it does not hold is refused
  bool table_millimetres_ = false;  // the machine's units (LINEAR_UNITS), of its table and travel
  std::array<MachineAxis, 3> axes_{};
  bool travel_ = false;             // the machine's travel is known: moves are held to it
  bool within_travel(const Move& move, const ModalState& state);
  Word polar_words_[2]{};        // the X and Y that a line's polar coordinates give
  // The control points of the open G05.2 block, their weights, its order (L) and where it began.
  std::vector<Position> nurbs_points_;
  std::vector<double> nurbs_weights_;
  int nurbs_order_ = 3;
  // M70's saved modal state, and M73's for each call depth (restored when the call returns).
  std::optional<ModalState> saved_modes_;
  std::vector<std::optional<ModalState>> call_modes_;

  // Kept from line to line: the words of the line being read, for their storage, and the same
  // words sorted, whose slots are emptied one by one after each line rather than all at once.
  WordList words_;
  LineWords sorted_;
  std::string compact_;        // a word's number without blanks, made when check_word reads it
  const char* words_text_ = nullptr;  // where the text of the words being read begins
  std::string o_label_;        // the label of the line's O word
  std::string relabelled_;     // the line with its O word's label worked out (o#1, o[100])
  std::uint32_t letters_ = 0;  // the profile's letters, bit n for the letter 'A' + n
  double last_g_value_ = kNotGiven;  // the number of the last G word whose code was found
  const GCode* last_g_code_ = nullptr;  // and that code

  ReadLine line_;
  // The modal state as the lines read so far left it, and the one the current line is worked
  // out in; they change places when a line takes effect, so that a line copies the state once.
  std::array<ModalState, 2> states_;
  std::size_t current_ = 0;
  ModalState& current() { return states_[current_]; }
  // Each coordinate system's zero, as G10 L2 or L20 set it on the lines that took effect, and
  // the one the current line's G10 sets, which joins them when the line does.
  std::array<Position, 9> system_zeros_{};
  int zero_set_ = -1;  // the system of new_zero_; -1 when the line sets none
  std::array<Position, 2> stored_points_{};  // where G28 and G30 go (G28.1, G30.1 set them)
  Position new_zero_{};
  const Position& system_zero(int system) const;
  void place_origin(ModalState& state) const;
};

}  // namespace wux::readback
