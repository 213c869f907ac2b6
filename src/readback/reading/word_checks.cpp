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
    if (g->value < 75 && !sorted.given('Q'))
      return result_.refuse(Rule::code_misused,
                            g->text() + " needs Q, the subroutine of its profile");
    return true;
  }
  bool arc_move = false;
  if (!arc_words(sorted, next, arc_code, arc_move) || !p_and_q_words(sorted, next, arc_move) ||
      !l_words(sorted, next))
    return false;
  if (next.cycle != 0 && (sorted.given('I') || sorted.given('J') || sorted.given('K'))) {
    return result_.refuse(Rule::centre_without_arc,
                          "I, J, K and R are read only with the end point of an arc (G02, G03)");
  }
  return e_words(sorted) && tool_words(sorted);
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

bool WordChecks::p_and_q_words(const LineWords& sorted, const ModalState& next, bool arc_move) {
  const MCode* io = sorted.m(MGroup::io);
  // G64 reads P and Q, the tolerances of its blending.
  const GCode* path = sorted.g(GGroup::path_control);
  bool blending = path && path->tenths == 640;
  if (const Word* p = sorted.given('P')) {
    // M48 and M49 switch every override at once; M50 to M53 name theirs by P.
    const MCode* overrides = sorted.m(MGroup::overrides);
    bool used = sorted.has(GAction::dwell) || blending || sorted.has(GAction::set_offsets) ||
                sorted.m(MGroup::subprogram) || arc_move || next.cycle == 82 || io ||
                next.special == 52 ||
                next.cycle == 86 || next.cycle == 89 || (overrides && overrides->tenths >= 500);
    if (!used) {
      return result_.refuse(Rule::word_not_used,
                            p->text() + " is read only with G04, an arc (G02, G03), G10, G64, "
                            "G82, G86, G89, M50 to M53, M62 to M66 or M98");
    }
    if (arc_move && !sorted.has(GAction::dwell) && (p->value < 1 || !whole(p->value))) {
      return result_.refuse(Rule::arc_turns_not_whole,
                            "an arc's " + p->text() + ", its number of turns, must be a whole "
                            "number of 1 or more");
    }
  }
  const MCode* tool = sorted.m(MGroup::tool_change);
  bool tool_number = tool && tool->action == MAction::tool_number;
  if (const Word* q = sorted.given('Q')) {
    if (!sorted.has(GAction::set_offsets) && !blending && next.cycle != 73 && next.cycle != 83 &&
        !(io && io->tenths >= 660) && !tool_number)
      return result_.refuse(Rule::word_not_used,
                            q->text() + " is read only with G10, G64, G73, G83, M61 or M66 to M68");
  }
  return true;
}

bool WordChecks::l_words(const LineWords& sorted, const ModalState& next) {
  const Word* l = sorted.given('L');
  if (!l) return true;
  const GCode* side = sorted.g(GGroup::cutter_radius);
  const MCode* io = sorted.m(MGroup::io);
  if (!sorted.has(GAction::set_offsets) && next.cycle == 0 && !sorted.m(MGroup::subprogram) &&
      !(side && side->action != GAction::compensation_off) &&
      !(io && io->action == MAction::io_wait) && !sorted.has(GAction::nurbs_start)) {
    return result_.refuse(Rule::word_not_used,
                          l->text() + " is read only with G10, G41, G42, M66, M98 or a canned "
                          "cycle");
  }
  // G41.1 and G42.1 read L, the tool's orientation, only in the XZ plane.
  if (side && side->tenths % 10 == 1 && next.plane != Plane::zx)
    return result_.refuse(Rule::word_not_used, l->text() + " with " +
                                                   code_name('G', side->tenths) +
                                                   " is read only in the XZ plane (G18)");
  return true;
}

bool WordChecks::e_words(const LineWords& sorted) {
  const Word* e = sorted.given('E');
  const MCode* io = sorted.m(MGroup::io);
  if (!e || (io && io->tenths >= 660)) return true;
  // An E straight after a number's digits is that number's exponent, which is not read.
  if (lexer_.exponent_of_number(*e)) {
    return result_.refuse(Rule::exponent_number,
                          "a number in exponent form cannot be read (" + e->text() + ")");
  }
  return result_.refuse(Rule::word_not_used,
                        e->text() + " is read only with M66 to M68, G70 or G76");
}

// D and H: the tool of cutter compensation and of a tool length.
bool WordChecks::tool_words(const LineWords& sorted) {
  const GCode* side = sorted.g(GGroup::cutter_radius);
  // G96 D: the highest spindle speed the surface speed may ask for.
  if (const Word* d = sorted.given('D'); d && !sorted.has(GAction::surface_speed)) {
    if (!sorted.has(GAction::compensation_left) && !sorted.has(GAction::compensation_right))
      return result_.refuse(Rule::word_not_used, d->text() + " is read only with G41, G42 or G96");
    // G41 and G42 name a tool of the table by D; G41.1 and G42.1 give its diameter.
    if (side->tenths % 10 == 0 && (d->value < 0 || !whole(d->value)))
      return result_.refuse(Rule::bad_tool_number,
                            code_name('G', side->tenths) + " takes " + d->text() +
                                ": a tool number must be a whole number, 0 or more");
  }
  // G41.1 and G42.1 give the tool's diameter on their line.
  if (side && side->tenths % 10 == 1 && !sorted.given('D')) {
    return result_.refuse(Rule::word_not_used,
                          code_name('G', side->tenths) + " needs D, the diameter of the tool");
  }
  if (const Word* h = sorted.given('H')) {
    if (!sorted.has(GAction::length_on))
      return result_.refuse(Rule::word_not_used, h->text() + " is read only with G43");
  }
  return true;
}

}  // namespace wux::readback
