#include "readback/reading/o_word_control.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <utility>

#include "readback/host_input.h"
#include "readback/reading/expression_reader.h"
#include "readback/reading/machine_ini.h"

namespace wux::readback {

bool OWordControl::pass(const std::string& label, OKeyword keyword, const SourceLine& line,
                        OResult& result) {
  result = OResult::done;
  if (recording_) {
    // The endsub line is stored too, as the last line of the body: running it is what ends the
    // call.
    recorded_.push_back(line);
    if (++kept_ > kMostKeptLines) {
      result = OResult::too_long;
      recording_ = false;
      recorded_.clear();
      return false;
    }
    if (keyword == OKeyword::endsub && label == recording_label_) {
      std::vector<SourceLine>& body = subs_[label];
      // A running call points at this vector; std::map keeps its elements in place, so storing
      // other subroutines leaves that pointer valid.
      body = std::move(recorded_);
      recorded_.clear();
      recording_ = false;
      if (seeking_ && label == seek_label_) {
        // The subroutine looked for: it runs now, and after it the lines passed on the way.
        seeking_ = false;
        window_at_ = seek_resume_;
        reruns_ += body.size();
        if (reruns_ > kMostRerunLines) {
          result = OResult::bound;
          return false;
        }
        // The depth needs no check here: a search starts only from the file's own lines, so this
        // call is the first level.
        contexts_.push_back(Context{&body, 0, {}, label});
        result = OResult::call_found;
      }
    }
    return false;
  }
  if (seeking_) {
    // On the way only the definition looked for counts; the lines are run after the call.
    if (keyword == OKeyword::sub && label == seek_label_) {
      recording_ = true;
      recording_label_ = label;
      recorded_.clear();
    }
    return false;
  }
  if (label != pass_label_ ||
      std::find(pass_wanted_.begin(), pass_wanted_.end(), keyword) == pass_wanted_.end())
    return false;
  passing_ = false;
  // With pass_consume_ the closing line is passed as well, since the loop has no block left for it
  // to close.
  return !pass_consume_;
}

void OWordControl::pass_to(const std::string& label, std::vector<OKeyword> keywords, bool consume) {
  passing_ = true;
  pass_label_ = label;
  pass_wanted_ = std::move(keywords);
  pass_consume_ = consume;
}

// The place already points past the line being run, so the difference counts that line too: a
// while at index 3 closed by an endwhile at index 6 has the place at 7 and adds 4.
bool OWordControl::jump(std::size_t to) {
  Context& c = contexts_.back();
  std::size_t& at = c.body ? c.at : window_at_;
  reruns_ += at > to ? at - to : 1;
  at = to;
  return reruns_ <= kMostRerunLines;
}

// Looks only in the current context, so a subroutine cannot break or continue a loop of its
// caller; if blocks on the way are stepped over.
OWordControl::Block* OWordControl::innermost_loop(const std::string& label) {
  auto& blocks = contexts_.back().blocks;
  for (auto b = blocks.rbegin(); b != blocks.rend(); ++b) {
    if (b->label == label &&
        (b->kind == OKeyword::while_ || b->kind == OKeyword::do_ || b->kind == OKeyword::repeat))
      return &*b;
  }
  return nullptr;
}

OResult OWordControl::act(const std::string& label, OKeyword keyword, double condition,
                          bool& enter_call, bool& leave_call) {
  using enum OKeyword;
  enter_call = leave_call = false;
  switch (keyword) {
    case sub:
    case endsub:
    case return_:
    case call:
      return act_call(label, keyword, enter_call, leave_call);
    case if_:
    case elseif:
    case else_:
    case endif:
      return act_branch(label, keyword, condition != 0);
    case none:
      return OResult::unmatched;
    default:
      return act_loop(label, keyword, condition);
  }
}

// The innermost block of the context being run, when it is of `kind` and `label`.
OWordControl::Block* OWordControl::top_block(const std::string& label, OKeyword kind) {
  auto& blocks = contexts_.back().blocks;
  Block* top = blocks.empty() ? nullptr : &blocks.back();
  return top && top->kind == kind && top->label == label ? top : nullptr;
}

// The line just read, in the context being run.
std::size_t OWordControl::here() const {
  const Context& c = contexts_.back();
  return (c.body ? c.at : window_at_) - 1;
}

OResult OWordControl::act_call(const std::string& label, OKeyword keyword, bool& enter_call,
                               bool& leave_call) {
  using enum OKeyword;
  Context& c = contexts_.back();
  switch (keyword) {
    case sub:
      recording_ = true;
      recording_label_ = label;
      recorded_.clear();
      return OResult::done;
    case endsub:
    case return_:
      // A return may carry the label of any block of the subroutine (an if, a loop) or none of
      // them: the interpreter leaves the subroutine all the same. Its endsub names it.
      if (call_depth() == 0 || (keyword == endsub && c.label != label)) return OResult::unmatched;
      contexts_.pop_back();
      leave_call = true;
      return OResult::done;
    default: {
      auto found = subs_.find(label);
      if (found == subs_.end()) {
        // From the file, the subroutine may yet be defined further on.
        if (c.body || seeking_ || missing_.count(label)) return OResult::unknown_sub;
        seeking_ = true;
        seek_label_ = label;
        seek_resume_ = window_at_;
        return OResult::seeking;
      }
      if (call_depth() >= kDeepestCalls) return OResult::too_deep;
      reruns_ += found->second.size();
      if (reruns_ > kMostRerunLines) return OResult::bound;
      contexts_.push_back(Context{&found->second, 0, {}, label});
      enter_call = true;
      return OResult::done;
    }
  }
}

OResult OWordControl::act_branch(const std::string& label, OKeyword keyword, bool truth) {
  using enum OKeyword;
  auto& blocks = contexts_.back().blocks;
  if (keyword == if_) {
    blocks.push_back({label, if_, here(), 0, truth});
    if (!truth) pass_to(label, {elseif, else_, endif});
    return OResult::done;
  }
  Block* top = top_block(label, if_);
  if (!top) return OResult::unmatched;
  if (keyword == elseif) {
    if (top->taken) {
      pass_to(label, {endif});
    } else if (truth) {
      top->taken = true;
    } else {
      pass_to(label, {elseif, else_, endif});
    }
  } else if (keyword == else_) {
    if (top->taken) pass_to(label, {endif});
    top->taken = true;
  } else {
    blocks.pop_back();
  }
  return OResult::done;
}

OResult OWordControl::act_loop(const std::string& label, OKeyword keyword, double condition) {
  using enum OKeyword;
  auto& blocks = contexts_.back().blocks;
  bool truth = condition != 0;
  Block* top = nullptr;
  switch (keyword) {
    case while_:
      if ((top = top_block(label, do_))) {
        if (!truth) {
          blocks.pop_back();
          return OResult::done;
        }
        return jump(top->start) ? OResult::done : OResult::bound;
      }
      if (truth) {
        blocks.push_back({label, while_, here(), 0, false});
      } else {
        pass_to(label, {endwhile}, true);
      }
      return OResult::done;
    case endwhile: {
      if (!(top = top_block(label, while_))) return OResult::unmatched;
      std::size_t start = top->start;
      blocks.pop_back();
      return jump(start) ? OResult::done : OResult::bound;
    }
    case do_:
      blocks.push_back({label, do_, here() + 1, 0, false});
      return OResult::done;
    case repeat:
      if (std::floor(condition) >= 1) {
        blocks.push_back({label, repeat, here() + 1, std::floor(condition), false});
      } else {
        pass_to(label, {endrepeat}, true);
      }
      return OResult::done;
    case endrepeat:
      if (!(top = top_block(label, repeat))) return OResult::unmatched;
      if (--top->turns > 0) return jump(top->start) ? OResult::done : OResult::bound;
      blocks.pop_back();
      return OResult::done;
    default:
      return leave_loop(label, keyword);
  }
}

// break and continue: the loop of `label` left, or its next turn begun.
OResult OWordControl::leave_loop(const std::string& label, OKeyword keyword) {
  using enum OKeyword;
  auto& blocks = contexts_.back().blocks;
  Block* loop = innermost_loop(label);
  if (!loop) return OResult::unmatched;
  OKeyword kind = loop->kind;
  OKeyword end = kind == while_ ? endwhile : kind == repeat ? endrepeat : while_;
  auto keep = static_cast<std::size_t>(loop - blocks.data()) + (keyword == continue_ ? 1 : 0);
  blocks.resize(keep);
  pass_to(label, {end}, keyword == break_);
  return OResult::done;
}

bool OWordControl::reads_condition(const std::string& label, OKeyword keyword) const {
  using enum OKeyword;
  if (keyword == elseif) {
    const auto& blocks = contexts_.back().blocks;
    // With no matching block the bracket is still read, and act() then reports the elseif as
    // unmatched.
    return blocks.empty() || blocks.back().label != label || !blocks.back().taken;
  }
  return keyword == if_ || keyword == while_ || keyword == repeat;
}

bool OWordControl::give_up_seeking(std::string& label) {
  seeking_ = false;
  recording_ = false;
  recorded_.clear();
  window_at_ = seek_resume_;
  label = seek_label_;
  // A later call of this label then fails at once instead of searching to the end again.
  missing_.insert(seek_label_);
  reruns_ += window_size_ - seek_resume_;
  return reruns_ <= kMostRerunLines;
}

void OWordControl::reset() {
  // The file's own context must remain, as the other methods use contexts_.back() unchecked.
  // Stored subroutines and both line counts are kept.
  contexts_.resize(1);
  contexts_[0].blocks.clear();
  passing_ = false;
  seeking_ = false;
  recording_ = false;
  recorded_.clear();
}

std::optional<std::string> OWordControl::open_block() const {
  if (recording_) return recording_label_;
  if (passing_) return pass_label_;
  for (const Context& c : contexts_)
    if (!c.blocks.empty()) return c.blocks.front().label;
  if (contexts_.size() > 1) return contexts_.back().label;
  return std::nullopt;
}

using namespace lexing;

bool o_word_head(std::string_view text, std::string& label, OKeyword& keyword, std::size_t& rest) {
  if (text.empty() || upper(text[0]) != 'O') return false;
  std::size_t at = 1;
  while (at < text.size() && is_blank(text[at])) ++at;
  if (at < text.size() && text[at] == '<') {
    std::size_t close = text.find('>', at);
    if (close == std::string_view::npos) close = text.size();
    label.assign(1, '<');  // not `= "<"`: g++ 12 at -O3 warns falsely (-Wrestrict)
    for (std::size_t i = at + 1; i < close; ++i) {
      char c = text[i];
      if (!is_blank(c)) label += c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    }
    label += '>';
    at = std::min(close + 1, text.size());
  } else {
    while (at < text.size() && text[at] == '0') ++at;
    while (at < text.size() && is_digit(text[at])) label += text[at++];
    if (label.empty() && at > 1 && text[at - 1] == '0') label.assign(1, '0');
  }
  while (at < text.size() && is_blank(text[at])) ++at;
  std::string name;
  std::size_t name_at = at;
  while (at < text.size() && is_letter(text[at])) name += static_cast<char>(upper(text[at++]));
  static constexpr std::array<std::pair<const char*, OKeyword>, 15> keywords = {{
      {"SUB", OKeyword::sub}, {"ENDSUB", OKeyword::endsub}, {"CALL", OKeyword::call},
      {"RETURN", OKeyword::return_}, {"IF", OKeyword::if_}, {"ELSEIF", OKeyword::elseif},
      {"ELSE", OKeyword::else_}, {"ENDIF", OKeyword::endif}, {"WHILE", OKeyword::while_},
      {"ENDWHILE", OKeyword::endwhile}, {"DO", OKeyword::do_}, {"REPEAT", OKeyword::repeat},
      {"ENDREPEAT", OKeyword::endrepeat}, {"BREAK", OKeyword::break_},
      {"CONTINUE", OKeyword::continue_}}};
  keyword = OKeyword::none;
  for (const auto& [word, k] : keywords)
    if (name == word) keyword = k;
  rest = keyword == OKeyword::none ? name_at : at;
  return true;
}

void OWordReader::after_end(std::string_view text) {
  std::string label;
  OKeyword keyword = OKeyword::none;
  std::size_t rest = 0;
  if (profile_.reads_language && o_word_head(text, label, keyword, rest)) {
    if (keyword == OKeyword::sub || keyword == OKeyword::endsub) {
      in_sub_after_end_ = keyword == OKeyword::sub;
      return;
    }
  }
  result_.line.after_end = !text.empty() && !in_sub_after_end_;
}

bool OWordReader::o_word_line(std::string_view& text, std::string_view raw, std::size_t length,
                              ModalState& current, bool o_word_possible) {
  std::string& label = o_label_;
  label.clear();
  OKeyword keyword = OKeyword::none;
  std::size_t rest = 0;
  bool o_word = false;
  if (o_word_possible) {
    text = o_word_text(text, relabelled_);
    if (result_.line.refused) return false;
    o_word = o_word_head(text, label, keyword, rest);
  }
  if (flow_.passing()) {
    OResult passed = OResult::done;
    bool run = flow_.pass(o_word ? label : std::string(), keyword,
                          {result_.number, std::string(raw), length}, passed);
    if (passed == OResult::too_long) {
      result_.stop_reading = true;
      result_.refuse(Rule::program_too_long, "a subroutine longer than " +
                                                 std::to_string(kMostKeptLines) +
                                                 " lines; reading stops here");
    }
    if (passed == OResult::bound) refuse_rerun_bound();
    // The subroutine called before its definition has been found: its call begins.
    if (passed == OResult::call_found) parameters_.store().enter_call(seek_arguments_);
    if (!run) return false;
  }
  if (!o_word) return true;
  run_o_word(text, label, keyword, rest, current);
  return false;
}

bool OWordReader::end_of_file(bool ended) {
  result_.external = nullptr;
  if (flow_.seeking()) {
    // The file ends without the subroutine called: the call is refused where it stands, and the
    // lines after it are run.
    std::string label;
    bool within = flow_.give_up_seeking(label);
    result_.line.restart(seek_number_);
    result_.number = seek_number_;
    result_.refuse(Rule::sub_unknown,
                   "O" + label + " call: no subroutine of that label is defined");
    if (!within) refuse_rerun_bound();
    return true;
  }
  auto open = flow_.open_block();
  if (!open || open_reported_ || ended) return false;
  open_reported_ = true;
  result_.stop_reading = true;
  result_.line.restart(result_.number);
  result_.refuse(Rule::o_word_unmatched, "the file ends inside the block of O" + *open);
  return true;
}

void OWordReader::stop_kept_lines() {
  result_.external = nullptr;
  result_.line.restart(result_.number);
  result_.stop_reading = true;
  result_.refuse(Rule::program_too_long, "the open blocks keep more than " +
                                             std::to_string(kMostKeptLines) +
                                             " lines; reading stops here");
}

void OWordReader::refuse_rerun_bound() {
  result_.stop_reading = true;
  result_.refuse(Rule::loop_bound, "more than " + std::to_string(kMostRerunLines) +
                                       " lines run again by loops and calls; reading stops here");
}

// A line that holds an O word as the interpreter reads it: a line number before the O word
// left out, and a label given by a parameter or an expression (o#1, o[100 + #2]) worked out to
// its number, written into `relabelled`.
std::string_view OWordReader::o_word_text(std::string_view text, std::string& relabelled) {
  std::size_t at = 0;
  if (!text.empty() && upper(text[0]) == 'N') {
    at = 1;
    while (at < text.size() && (is_digit(text[at]) || text[at] == '.' || is_blank(text[at]))) ++at;
    if (at == 1 || at >= text.size() || upper(text[at]) != 'O') return text;
    text = text.substr(at);
  }
  if (text.empty() || upper(text[0]) != 'O') return text;
  at = 1;
  while (at < text.size() && is_blank(text[at])) ++at;
  if (at >= text.size() || (text[at] != '#' && text[at] != '[')) return text;
  ExpressionReader reader(text, at, parameters_.readable());
  auto value = reader.value();
  if (!value) {
    result_.refuse(reader.error());
    return text;
  }
  if (*value < 0 || *value > 99999 || !whole(*value)) {
    result_.refuse(Rule::o_word_unknown,
                   "an O word's number must be a whole number from 0 to 99999");
    return text;
  }
  // Put together from a buffer: g++ 12 at -O3 warns falsely (-Wrestrict) on string sums here.
  char number[24];
  std::snprintf(number, sizeof number, "O%ld ", static_cast<long>(*value));
  relabelled.assign(number);
  relabelled.append(text.data() + at, text.size() - at);
  return relabelled;
}

// The bracketed values of an O word from `at`: the condition of if, elseif, while and repeat,
// the value a return hands back, the arguments of a call; false when the line is refused.
bool OWordReader::o_word_values(std::string_view text, const std::string& label,
                                OKeyword keyword, std::size_t at, double& condition,
                                std::vector<double>& arguments) {
  using enum OKeyword;
  ExpressionReader values(text, at, parameters_.readable());
  auto bracket = [&](double& value) {
    while (at < text.size() && is_blank(text[at])) ++at;
    if (at >= text.size() || text[at] != '[') {
      return result_.refuse(Rule::unreadable_expression,
                            "O" + label + " needs its value in brackets ([...])");
    }
    auto v = values.value();
    if (!v) return result_.refuse(values.error());
    value = *v;
    return true;
  };
  if (flow_.reads_condition(label, keyword)) {
    if (!bracket(condition)) return false;
  } else if ((keyword == return_ || keyword == endsub) && at < text.size() &&
             text.find('[', at) != std::string_view::npos) {
    // A value handed back by the subroutine: worked out, and not kept.
    double handed_back = 0;
    if (!bracket(handed_back)) return false;
  } else if (keyword == elseif) {
    // The branch taken already: the condition is not worked out, only passed over.
    std::size_t close = text.rfind(']');
    if (close != std::string_view::npos && close >= at) at = close + 1;
  }
  while (keyword == call) {
    while (at < text.size() && is_blank(text[at])) ++at;
    if (at >= text.size() || text[at] != '[') break;
    double argument = 0;
    if (!bracket(argument)) return false;
    if (arguments.size() == 30)
      result_.refuse(Rule::unreadable_expression, "a call takes at most 30 values (#1 to #30)");
    if (result_.line.refused) return false;
    arguments.push_back(argument);
  }
  if (keyword == none && at < text.size() && is_letter(text[at]))
    return result_.refuse(Rule::o_word_unknown, "O" + label + ": unknown keyword");
  // What follows the values: words, which are not read with an O word.
  after_.clear();
  return lexer_.read_words(text.substr(at), after_);
}

void OWordReader::run_o_word(std::string_view text, const std::string& label, OKeyword keyword,
                             std::size_t rest, ModalState& current) {
  double condition = 0;
  std::vector<double> arguments;
  if (!o_word_values(text, label, keyword, rest, condition, arguments)) return;
  if (keyword == OKeyword::none) {
    // An O word alone on its line (O1234, O<name>) is a program number or a label: the
    // interpreter passes over it wherever it stands.
    if (!after_.empty() || label.empty())
      result_.refuse(Rule::o_word_unknown,
                     "O" + label + " has no keyword (sub, call, if, while, ...)");
    return;
  }
  if (!after_.empty())
    result_.refuse(Rule::o_word_unknown, "words after O" + label + " cannot be read with it");
  if (result_.line.refused) return;
  result_.line.has_command = true;
  if (keyword == OKeyword::call && !subroutine_path_.empty() && !flow_.defined(label))
    load_subroutine_file(label);
  act(label, keyword, condition, arguments, current);
}

// The O word run in the control, and what its verdict asks of the reader.
void OWordReader::act(const std::string& label, OKeyword keyword, double condition,
                      const std::vector<double>& arguments, ModalState& current) {
  bool enter = false;
  bool leave = false;
  switch (flow_.act(label, keyword, condition, enter, leave)) {
    case OResult::done:
    case OResult::call_found:
      break;
    case OResult::unmatched:
      result_.refuse(Rule::o_word_unmatched,
                     "O" + label + " closes, continues or leaves no open block");
      break;
    case OResult::unknown_sub:
      result_.refuse(Rule::sub_unknown,
                     "O" + label + " call: no subroutine of that label is defined");
      break;
    case OResult::too_deep:
      result_.refuse(Rule::calls_too_deep, "O" + label + " call: calls nested deeper than " +
                                               std::to_string(kDeepestCalls));
      break;
    case OResult::too_long:
    case OResult::bound:
      refuse_rerun_bound();
      break;
    case OResult::seeking:
      // Looked for further on; the call begins where it is found.
      seek_arguments_ = arguments;
      seek_number_ = result_.number;
      break;
  }
  if (enter) parameters_.store().enter_call(arguments);
  if (leave) {
    parameters_.store().leave_call();
    // M73 in the subroutine: the modal state it saved comes back as the call returns.
    modal_.call_returned(flow_.call_depth() + 1, current);
  }
}

// A subroutine named o<name> that the file does not define is looked for as name.ngc in the
// folders of the subroutine path, in their order: its lines from its sub line to its endsub
// become its body, read in lines of the same bound as the file's.
void OWordReader::load_subroutine_file(const std::string& label) {
  if (label.size() < 3 || label.front() != '<') return;
  std::string name = label.substr(1, label.size() - 2);
  for (const std::string& folder : subroutine_path_) {
    std::string path = folder + "/" + name + ".ngc";
    HostInput in(*host_);
    if (in.open(path) != 0) continue;
    const std::string* file = &subroutine_files_.emplace_back(path);
    std::vector<SourceLine> body;
    bool inside = false;
    std::string text;
    std::uint64_t lines = 0;
    std::size_t length = 0;
    while (read_bounded_line(in, text, kLongestLineOfAny + 1, length) &&
           ++lines <= kMostKeptLines) {
      std::string found;
      OKeyword keyword = OKeyword::none;
      std::size_t rest = 0;
      bool o_word = o_word_head(trimmed(text), found, keyword, rest) && found == label;
      if (!inside) {
        inside = o_word && keyword == OKeyword::sub;
        continue;
      }
      body.push_back({0, text, length, file, lines});
      if (o_word && keyword == OKeyword::endsub) {
        flow_.define(label, std::move(body));
        return;
      }
    }
    return;
  }
}

}  // namespace wux::readback
