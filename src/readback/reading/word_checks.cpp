#include "readback/reading/word_checks.h"

#include <cmath>
#include <cstdio>

namespace wux::readback {

using lexing::whole;

int code_tenths(double value) {
  double tenths = value * 10;
  if (!(value >= 0 && value <= 1000)) return -1;
  // The nearest whole number of tenths; at a half, where it may differ from std::round, the
  // number is not of the form either way.
  double whole = static_cast<double>(static_cast<long>(tenths + 0.5));
  return std::fabs(tenths - whole) < 1e-6 ? static_cast<int>(whole) : -1;
}

std::string code_name(char letter, int tenths) {
  char text[16];
  if (tenths % 10 == 0) {
    std::snprintf(text, sizeof text, "%c%02d", letter, tenths / 10);
  } else {
    std::snprintf(text, sizeof text, "%c%d.%d", letter, tenths / 10, tenths % 10);
  }
  return text;
}

bool WordChecks::unknown(Rule rule, const Word& word) {
  return result_.refuse(rule, word.text() + " is not a code this controller knows (" +
                                  std::string(profile_.name) + " profile)");
}

bool WordChecks::sort_words(const WordList& words, LineWords& sorted) {
  for (std::size_t w = 0; w < words.size(); ++w) {
    const Word& word = words[w];
    bool sorted_in = word.letter == 'G'   ? sort_g_code(word, sorted)
                     : word.letter == 'M' ? sort_m_code(word, sorted)
                                          : sort_other(word, w == 0, sorted);
    if (!sorted_in) return false;
  }
  return true;
}

[[gnu::always_inline]] inline
bool WordChecks::sort_g_code(const Word& word, LineWords& sorted) {
  // Most lines name the code of the line before: the one found last is kept.
  const GCode* code = last_g_code_;
  if (word.value != last_g_value_) {
    code = find_g_code(profile_, code_tenths(word.value));
    if (!code) return unknown(Rule::unknown_g_code, word);
    last_g_value_ = word.value;
    last_g_code_ = code;
  }
  auto group = static_cast<int>(code->group);
  if (const Word* first = sorted.g_words[group]) {
    // G80 beside another motion code gives way to it: the other one is run.
    if (code->group == GGroup::motion && (code->action == GAction::motion_off ||
                                          sorted.g_codes[group]->action == GAction::motion_off)) {
      if (code->action != GAction::motion_off) {
        sorted.g_codes[group] = code;
        sorted.g_words[group] = &word;
      }
      return true;
    }
    if (code->group == GGroup::motion) {
      return result_.refuse(Rule::two_motion_codes, "two motion codes on one line: " +
                                                        first->text() + " and " + word.text());
    }
    return result_.refuse(Rule::two_codes_one_group, "two codes of one modal group on one line: " +
                                                         first->text() + " and " + word.text());
  }
  sorted.g_codes[group] = code;
  sorted.g_words[group] = &word;
  sorted.g_groups |= std::uint32_t{1} << group;
  sorted.actions |= LineWords::action_bit(code->action);
  return true;
}

[[gnu::always_inline]] inline
bool WordChecks::sort_m_code(const Word& word, LineWords& sorted) {
  const MCode* code = find_m_code(profile_, code_tenths(word.value));
  if (!code) return unknown(Rule::unknown_m_code, word);
  auto group = static_cast<int>(code->group);
  if (const Word* first = sorted.m_words[group]) {
    return result_.refuse(Rule::two_codes_one_group, "two codes of one modal group on one line: " +
                                                         first->text() + " and " + word.text());
  }
  sorted.m_codes[group] = code;
  sorted.m_words[group] = &word;
  sorted.m_groups |= std::uint32_t{1} << group;
  return true;
}

[[gnu::always_inline]] inline
bool WordChecks::sort_other(const Word& word, bool first, LineWords& sorted) {
  const Word*& slot = sorted.by_letter[letter_index(word.letter)];
  if (slot)
    return result_.refuse(Rule::repeated_word, std::string("two ") + word.letter +
                                                   " words on one line");
  if (word.letter == 'N') {
    if (!first) {
      return result_.refuse(Rule::line_number_not_first,
                            "line number " + word.text() + " must begin the line");
    }
    // The controller takes a line number with decimals (N1.5), but none below zero.
    if (word.value < 0) {
      return result_.refuse(Rule::negative_line_number,
                            "line number " + word.text() + " is below zero");
    }
  }
  slot = &word;
  sorted.letters |= letter_bit(word.letter);
  return true;
}

bool WordChecks::held_words_used(const LineWords& sorted, const ModalState& next,
                                 bool arc_code) {
  // The lathe cycles read their own words, and are not followed; G70 to G72 name the
  // subroutine of their profile by Q.
  if (sorted.has(GAction::lathe_cycle)) {
    const Word* g = sorted.g_word(GGroup::non_modal);
    if (holds(sorted.g(GGroup::non_modal)->needs & ~sorted.letters, 'Q'))
      return result_.refuse(Rule::code_misused,
                            g->text() + " needs Q, the subroutine of its profile");
    return true;
  }
  bool arc_move = false;
  if (!arc_words(sorted, next, arc_code, arc_move)) return false;
  const GCode* moving = moving_code(sorted, next);
  Letters reads = line_reads(sorted, moving);
  if (!p_and_q_words(sorted, reads, moving) || !l_words(sorted, next, reads)) return false;
  if (next.cycle != 0 && (sorted.given('I') || sorted.given('J') || sorted.given('K'))) {
    return result_.refuse(Rule::centre_without_arc,
                          "I, J, K and R are read only with the end point of an arc (G02, G03)");
  }
  return e_words(sorted, reads) && tool_words(sorted, reads);
}

// The motion the line's axis words are read by: the motion code on the line, else the one in
// effect when the line names an axis; none when a code of its own takes the axis words (G10,
// G28, G30, G52, G92).
const GCode* WordChecks::moving_code(const LineWords& sorted, const ModalState& next) const {
  if (sorted.has(GAction::home) || sorted.has(GAction::home_second) ||
      sorted.has(GAction::set_origin) || sorted.has(GAction::local_origin) ||
      sorted.has(GAction::set_offsets))
    return nullptr;
  if (const GCode* motion = sorted.g(GGroup::motion)) return motion;
  if (!sorted.axes()) return nullptr;
  int tenths = next.cycle != 0   ? next.cycle * 10
               : next.special   ? next.special
               : !next.motion   ? -1
                                : static_cast<int>(*next.motion) * 10;  // G00 to G03
  return find_g_code(profile_, tenths);
}

// The words the codes of the line read, as their rows in the profile's table give them: its G
// and M codes, and the motion its axis words are read by.
Letters WordChecks::line_reads(const LineWords& sorted, const GCode* moving) const {
  constexpr std::uint32_t motion_group = std::uint32_t{1} << static_cast<int>(GGroup::motion);
  Letters reads = 0;
  for (std::uint32_t groups = sorted.g_groups & ~motion_group; groups; groups &= groups - 1)
    reads |= sorted.g_codes[std::countr_zero(groups)]->reads;
  for (std::uint32_t groups = sorted.m_groups; groups; groups &= groups - 1)
    reads |= sorted.m_codes[std::countr_zero(groups)]->reads;
  if (moving) reads |= moving->reads;
  return reads;
}

// An arc's end point, and the word across its plane; `arc_move` set when the line makes an arc.
bool WordChecks::arc_words(const LineWords& sorted, const ModalState& next, bool arc_code,
                           bool& arc_move) {
  auto given = [&](char letter) { return sorted.given(letter); };
  bool arc = next.motion == Motion::clockwise || next.motion == Motion::counter_clockwise;
  // With no axis word an arc given by its centre offsets is a full circle back to where it starts;
  // with nothing else it has no end at all.
  bool offsets = given('I') || given('J') || given('K');
  if (arc_code && !sorted.axes() && (!offsets || given('R'))) {
    return result_.refuse(Rule::arc_without_end,
                          sorted.g_word(GGroup::motion)->text() +
                              " with no axis word: an arc needs its end point");
  }
  arc_move = arc && sorted.axes() && !sorted.has(GAction::home) &&
             !sorted.has(GAction::home_second) && !sorted.has(GAction::set_origin) &&
             !sorted.has(GAction::local_origin) && !sorted.has(GAction::set_offsets);
  if (!arc_move) return true;
  char across = next.plane == Plane::xy ? 'K' : next.plane == Plane::zx ? 'J' : 'I';
  if (const Word* w = given(across)) {
    const char* plane = next.plane == Plane::xy   ? "XY plane (G17)"
                        : next.plane == Plane::zx ? "XZ plane (G18)"
                                                  : "YZ plane (G19)";
    return result_.refuse(Rule::word_not_used, w->text() + " on an arc in the " + plane);
  }
  return true;
}

bool WordChecks::p_and_q_words(const LineWords& sorted, Letters reads, const GCode* moving) {
  if (const Word* p = sorted.given('P')) {
    if (!holds(reads, 'P')) {
      return result_.refuse(Rule::word_not_used,
                            p->text() + " is read only with G04, an arc (G02, G03), G10, G64, "
                            "G82, G86, G89, M50 to M53, M62 to M66 or M98");
    }
    // An arc's P is the number of its turns, where a dwell on its line does not take it.
    bool arc = moving && (moving->action == GAction::clockwise ||
                          moving->action == GAction::counter_clockwise);
    if (arc && !sorted.has(GAction::dwell) && (p->value < 1 || !whole(p->value))) {
      return result_.refuse(Rule::arc_turns_not_whole,
                            "an arc's " + p->text() + ", its number of turns, must be a whole "
                            "number of 1 or more");
    }
  }
  if (const Word* q = sorted.given('Q'); q && !holds(reads, 'Q')) {
    return result_.refuse(Rule::word_not_used,
                          q->text() + " is read only with G10, G64, G73, G83, M61 or M66 to M68");
  }
  return true;
}

bool WordChecks::l_words(const LineWords& sorted, const ModalState& next, Letters reads) {
  const Word* l = sorted.given('L');
  if (!l) return true;
  if (!holds(reads, 'L')) {
    return result_.refuse(Rule::word_not_used,
                          l->text() + " is read only with G10, G41, G42, M66, M98 or a canned "
                          "cycle");
  }
  // G41.1 and G42.1 read L, the tool's orientation, only in the XZ plane.
  const GCode* side = sorted.g(GGroup::cutter_radius);
  if (side && side->tenths % 10 == 1 && next.plane != Plane::zx)
    return result_.refuse(Rule::word_not_used, l->text() + " with " +
                                                   code_name('G', side->tenths) +
                                                   " is read only in the XZ plane (G18)");
  return true;
}

bool WordChecks::e_words(const LineWords& sorted, Letters reads) {
  const Word* e = sorted.given('E');
  if (!e || holds(reads, 'E')) return true;
  // An E straight after a number's digits is that number's exponent, which is not read.
  if (lexer_.exponent_of_number(*e)) {
    return result_.refuse(Rule::exponent_number,
                          "a number in exponent form cannot be read (" + e->text() + ")");
  }
  return result_.refuse(Rule::word_not_used,
                        e->text() + " is read only with M66 to M68, G70 or G76");
}

// D and H: the tool of cutter compensation and of a tool length.
bool WordChecks::tool_words(const LineWords& sorted, Letters reads) {
  const GCode* side = sorted.g(GGroup::cutter_radius);
  if (const Word* d = sorted.given('D')) {
    if (!holds(reads, 'D'))
      return result_.refuse(Rule::word_not_used, d->text() + " is read only with G41, G42 or G96");
    // G41 and G42 name a tool of the table by D; G41.1 and G42.1 give its diameter. (G96 D is
    // the highest spindle speed the surface speed may ask for.)
    if (!sorted.has(GAction::surface_speed) && !holds(side->needs, 'D') &&
        (d->value < 0 || !whole(d->value)))
      return result_.refuse(Rule::bad_tool_number,
                            code_name('G', side->tenths) + " takes " + d->text() +
                                ": a tool number must be a whole number, 0 or more");
  }
  if (side && holds(side->needs & ~sorted.letters, 'D')) {
    return result_.refuse(Rule::word_not_used,
                          code_name('G', side->tenths) + " needs D, the diameter of the tool");
  }
  if (const Word* h = sorted.given('H'); h && !holds(reads, 'H'))
    return result_.refuse(Rule::word_not_used, h->text() + " is read only with G43");
  return true;
}

}  // namespace wux::readback
