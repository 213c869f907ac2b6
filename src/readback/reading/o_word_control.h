// O-word flow: the lines that begin with an O word read (label, keyword, bracketed values) and
// run, subroutines, branches and loops, in a program read straight through, the lines run again
// kept in memory within bounds.
//
// Subroutines are kept where they are defined and run where they are called; one called before
// its definition is looked for further on, the lines passed on the way kept to be run after the
// call. if/elseif/else, while, do-while and repeat loops, break and continue; a loop that would
// run without end is stopped at a bound.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "host/host.h"
#include "readback/reading/line_result.h"
#include "readback/reading/modal_state.h"
#include "readback/reading/word_lexer.h"
#include "readback/rules/controller_profile.h"

namespace wux::readback {

// At most this many lines are kept for subroutine bodies and open loops together.
inline constexpr std::size_t kMostKeptLines = 200000;
// Subroutine calls nest at most this deep.
inline constexpr std::size_t kDeepestCalls = 64;
// After this many lines run again (loop turns and calls), reading stops.
inline constexpr std::uint64_t kMostRerunLines = 200000;

// One line of the file as read, kept to be read again.
struct SourceLine {
  std::uint64_t number = 0;  // its line number in the file; 0 for a line of a subroutine file
  std::string text;          // cut, like every line, at the longest a controller reads
  std::size_t length = 0;    // its whole length
  const std::string* file = nullptr;  // a subroutine file's name, and its line there
  std::uint64_t file_line = 0;
};

// The keywords of an O word.
enum class OKeyword {
  none, sub, endsub, call, return_, if_, elseif, else_, endif, while_, endwhile, do_, repeat,
  endrepeat, break_, continue_
};

// An O word's verdict on the line that holds it.
// seeking: the subroutine called is not yet known, and is looked for further on in the file;
// call_found: it has been, and its call begins.
enum class OResult { done, unmatched, unknown_sub, too_deep, too_long, bound, seeking, call_found };

class OWordControl {
 public:
  // The next line to run from a subroutine or a loop being run again; none when the next line
  // is the file's next one.
  const SourceLine* replay() {
    Context& c = contexts_.back();
    if (c.body) return c.at < c.body->size() ? &(*c.body)[c.at++] : nullptr;
    return window_at_ < window_size_ ? &window_[window_at_++] : nullptr;
  }
  // A line read from the file (its number, its text and its whole length), kept while an open
  // block may need it again; false when that passes kMostKeptLines. The text is not copied
  // until line_done(), and must stay in place until then.
  bool read_from_file(std::uint64_t number, std::string_view text, std::size_t length) {
    if (window_size_ == window_.size()) window_.emplace_back();
    SourceLine& kept = window_[window_size_++];
    kept.number = number;
    kept.length = length;
    // Its text is copied by line_done(), and only if a block is open then.
    unkept_text_ = text;
    unkept_ = true;
    window_at_ = window_size_;
    return ++kept_ <= kMostKeptLines;
  }
  // Forgets the kept file lines once no block needs them, or else copies in the text of the
  // line just read from the file; called after each line.
  void line_done() {
    // The storage of a few lines is kept for the next ones; that of a long loop is given back.
    constexpr std::size_t kStorageKept = 16;
    if (!passing_ && !seeking_ && window_at_ == window_size_ &&
        &contexts_.front() == &contexts_.back() && contexts_.front().blocks.empty()) {
      kept_ -= std::min(kept_, window_size_);
      if (window_.size() > kStorageKept) window_.clear();
      window_size_ = 0;
      window_at_ = 0;
    } else if (unkept_) {
      window_[window_size_ - 1].text.assign(unkept_text_);
    }
    unkept_ = false;
  }

  // While the body of a subroutine is being stored, or lines are passed over (a false branch, a
  // loop left), the lines are not run: true when `label` and `keyword` (of the line's O word,
  // none if it has none) end that and the O word is to be run; false when the line is passed.
  bool passing() const { return passing_ || recording_ || seeking_; }
  // Whether a subroutine called from the file is being looked for further on.
  bool seeking() const { return seeking_; }
  // The file has ended without the subroutine looked for: its label; the lines after its call
  // are run next, counted as lines run again (false when that passes kMostRerunLines).
  bool give_up_seeking(std::string& label);
  bool pass(const std::string& label, OKeyword keyword, const SourceLine& line, OResult& result);

  // Runs an O word; `condition` is the value of its bracket (if, elseif, while, repeat), and
  // enter_call and leave_call are set when the parameters' scope changes.
  OResult act(const std::string& label, OKeyword keyword, double condition,
              bool& enter_call, bool& leave_call);
  // Whether the bracket of an O word is read: not that of an elseif after a branch was run.
  bool reads_condition(const std::string& label, OKeyword keyword) const;
  // Whether a subroutine of this label has been defined; and one defined from elsewhere (a
  // file on the subroutine path), its lines after its sub line to its endsub.
  bool defined(const std::string& label) const { return subs_.count(label) != 0; }
  void define(const std::string& label, std::vector<SourceLine> body) {
    subs_[label] = std::move(body);
  }
  // Whether the line being run is in a subroutine called.
  std::size_t call_depth() const { return contexts_.size() - 1; }
  // Whether the line just done may be run again: it is kept for a block still open, or it is
  // run in a subroutine called.
  bool keeping() const { return window_size_ > 0 || contexts_.size() > 1; }
  // Ends every call and block: the program has ended.
  void reset();
  // The blocks left open at the end of the file; the label of the first, if any.
  std::optional<std::string> open_block() const;

 private:
  struct Block {
    std::string label;
    OKeyword kind;          // sub (a call), if_, while_, do_, repeat
    std::size_t start = 0;  // where its loop starts again (the while line, the line after do)
    double turns = 0;       // repeat: the turns still to make
    bool taken = false;     // if: a branch has been run
  };
  struct Context {
    const std::vector<SourceLine>* body = nullptr;  // a subroutine's lines; none for the file
    std::size_t at = 0;                             // the next line of it to run
    std::vector<Block> blocks;
    std::string label;  // the subroutine's label
  };

  // Lines are passed until an O word of `label` and one of `keywords`; that line is run, or
  // passed too when `consume` (the end of a loop left).
  void pass_to(const std::string& label, std::vector<OKeyword> keywords, bool consume = false);
  bool jump(std::size_t to);
  Block* innermost_loop(const std::string& label);
  Block* top_block(const std::string& label, OKeyword kind);
  std::size_t here() const;
  OResult act_call(const std::string& label, OKeyword keyword, bool& enter_call,
                   bool& leave_call);
  OResult act_branch(const std::string& label, OKeyword keyword, bool truth);
  OResult act_loop(const std::string& label, OKeyword keyword, double condition);
  OResult leave_loop(const std::string& label, OKeyword keyword);

  std::vector<Context> contexts_{Context{}};
  // The file's lines kept while a block is open: the first window_size_ of window_, whose
  // further lines are kept only for their storage, which the next lines read take.
  std::vector<SourceLine> window_;
  std::size_t window_size_ = 0;
  std::size_t window_at_ = 0;       // the next kept file line to run again
  std::string_view unkept_text_;    // the text of the window's last line, not yet copied in
  bool unkept_ = false;
  std::map<std::string, std::vector<SourceLine>> subs_;
  std::size_t kept_ = 0;
  std::uint64_t reruns_ = 0;

  bool passing_ = false;  // lines passed until an O word of pass_label_ and a keyword wanted
  std::string pass_label_;
  std::vector<OKeyword> pass_wanted_;
  bool pass_consume_ = false;
  bool seeking_ = false;  // the subroutine of seek_label_, called from the file, looked for
  std::string seek_label_;
  std::size_t seek_resume_ = 0;  // the kept file line after the call, to run once it returns
  std::set<std::string> missing_;  // subroutines looked for to the end of the file in vain
  bool recording_ = false;  // a subroutine's body being stored
  std::string recording_label_;
  std::vector<SourceLine> recorded_;
};

// The O word a line begins with: its label ("100" or "<name>"), its keyword and where the rest
// of the line begins; false when the line does not begin with O.
bool o_word_head(std::string_view text, std::string& label, OKeyword& keyword, std::size_t& rest);

// The lines of O words as the reader reads them, and the control they drive.
class OWordReader {
 public:
  OWordReader(const ControllerProfile& profile, LineResult& result,
              ReadableParameters& parameters, WordLexer& lexer, ModalCodes& modal)
      : profile_(profile), result_(result), parameters_(parameters), lexer_(lexer),
        modal_(modal) {}

  OWordControl& control() { return flow_; }
  const OWordControl& control() const { return flow_; }
  // The folders subroutine files are looked for in.
  void set_path(std::vector<std::string> path) { subroutine_path_ = std::move(path); }
  // The host they are opened through (by default this process's).
  void set_host(Host& host) { host_ = &host; }

  // A line after the program's end: subroutines defined after the end are run where a call
  // before it found them; their lines are not lines never run.
  void after_end(std::string_view text);
  // The line `text` (trimmed; `raw` and `length` as the file holds it), in the control: a line
  // passed over, or one that begins with an O word, is done here (false); true when its words
  // are to be read and run, from `text`. `current` is the state a call's return brings its
  // saved modes back to.
  bool read_line(std::string_view& text, std::string_view raw, std::size_t length,
                 ModalState& current) {
    // Only a line that begins with O, or with a line number, may hold an O word.
    bool o_word_first = !text.empty() && (lexing::upper(text[0]) == 'O' ||
                                          lexing::upper(text[0]) == 'N');
    bool o_word_possible = profile_.reads_language && o_word_first;
    return (!o_word_possible && !flow_.passing()) ||
           o_word_line(text, raw, length, current, o_word_possible);
  }
  // The end of the file: a subroutine still looked for refused at its call, or a block left
  // open refused at the last line; false when neither is. `ended` the program has ended.
  bool end_of_file(bool ended);
  // The open blocks keep too many lines: reading stops at the line.
  void stop_kept_lines();

 private:
  bool o_word_line(std::string_view& text, std::string_view raw, std::size_t length,
                   ModalState& current, bool o_word_possible);
  std::string_view o_word_text(std::string_view text, std::string& relabelled);
  bool o_word_values(std::string_view text, const std::string& label, OKeyword keyword,
                     std::size_t at, double& condition, std::vector<double>& arguments);
  void run_o_word(std::string_view text, const std::string& label, OKeyword keyword,
                  std::size_t rest, ModalState& current);
  void act(const std::string& label, OKeyword keyword, double condition,
           const std::vector<double>& arguments, ModalState& current);
  void load_subroutine_file(const std::string& label);
  void refuse_rerun_bound();

  const ControllerProfile& profile_;
  LineResult& result_;
  ReadableParameters& parameters_;
  WordLexer& lexer_;
  ModalCodes& modal_;
  OWordControl flow_;
  std::vector<double> seek_arguments_;  // the values of a call whose subroutine is looked for
  std::uint64_t seek_number_ = 0;       // and the line of that call
  bool in_sub_after_end_ = false;       // a subroutine's definition after the program end
  bool open_reported_ = false;          // a block left open at the end has been reported
  std::vector<std::string> subroutine_path_;  // the folders subroutine files are looked for in
  Host* host_ = &posix_host();                // and what they are opened through
  std::deque<std::string> subroutine_files_;  // the names of the subroutine files read
  // Kept from line to line for their storage: the label of the line's O word, the line with its
  // O word's label worked out (o#1, o[100]), and the words after it.
  std::string o_label_;
  std::string relabelled_;
  WordList after_;
};

}  // namespace wux::readback
