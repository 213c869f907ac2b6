// A line's words held to the profile's table and to each other before the line acts: each G and
// M code known and one of each modal group, one word of each letter, the line number first; and
// each word read by a code of the line, as the modes the line leaves take it.
#pragma once

#include <bit>
#include <cstdint>
#include <string>

#include "readback/reading/line_result.h"
#include "readback/reading/modal_state.h"
#include "readback/reading/word_lexer.h"
#include "readback/rules/controller_profile.h"

namespace wux::readback {

// A G or M code in tenths (G91.1 is 911); -1 when the number is not one of that form.
int code_tenths(double value);
// The code's own name for messages: "G01", "M30".
std::string code_name(char letter, int tenths);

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
  const Word* g_word(GGroup group) const { return g_words[static_cast<int>(group)]; }
  bool has(GAction action) const { return actions & action_bit(action); }
  static std::uint64_t action_bit(GAction action) {
    return std::uint64_t{1} << static_cast<int>(action);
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

class WordChecks {
 public:
  WordChecks(const ControllerProfile& profile, LineResult& result, const WordLexer& lexer)
      : profile_(profile), result_(result), lexer_(lexer) {}

  // Every word checked against the others and the profile: one code of each modal group, one
  // word of each letter; `sorted` filled.
  bool sort_words(const WordList& words, LineWords& sorted);
  // Words that no code of the line reads, in the modes `next` the line leaves, and the arc's
  // words against its plane.
  bool words_used(const LineWords& sorted, const ModalState& next) {
    // Most lines hold none of the words held to here, nor an arc code, a compensation code or
    // a lathe cycle.
    constexpr std::uint32_t held = letter_bit('I') | letter_bit('J') | letter_bit('K') |
                                   letter_bit('P') | letter_bit('Q') | letter_bit('L') |
                                   letter_bit('D') | letter_bit('H') | letter_bit('E');
    const GCode* motion = sorted.g(GGroup::motion);
    bool arc_code = motion && (motion->action == GAction::clockwise ||
                               motion->action == GAction::counter_clockwise);
    return (!(sorted.letters & held) && !arc_code && !sorted.g(GGroup::cutter_radius) &&
            !sorted.has(GAction::lathe_cycle)) ||
           held_words_used(sorted, next, arc_code);
  }

 private:
  bool held_words_used(const LineWords& sorted, const ModalState& next, bool arc_code);
  bool sort_g_code(const Word& word, LineWords& sorted);
  bool sort_m_code(const Word& word, LineWords& sorted);
  bool sort_other(const Word& word, bool first, LineWords& sorted);
  bool unknown(Rule rule, const Word& word);
  bool arc_words(const LineWords& sorted, const ModalState& next, bool arc_code, bool& arc_move);
  const GCode* moving_code(const LineWords& sorted, const ModalState& next) const;
  Letters line_reads(const LineWords& sorted, const GCode* moving) const;
  bool p_and_q_words(const LineWords& sorted, Letters reads, const GCode* moving);
  bool l_words(const LineWords& sorted, const ModalState& next, Letters reads);
  bool e_words(const LineWords& sorted, Letters reads);
  bool tool_words(const LineWords& sorted, Letters reads);

  const ControllerProfile& profile_;
  LineResult& result_;
  const WordLexer& lexer_;
  double last_g_value_ = kNotGiven;     // the number of the last G word whose code was found
  const GCode* last_g_code_ = nullptr;  // and that code
};

}  // namespace wux::readback
