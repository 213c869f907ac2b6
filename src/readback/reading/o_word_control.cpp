#include "readback/reading/o_word_control.h"

#include <algorithm>
#include <cmath>

namespace wux::readback {

bool OWordControl::pass(const std::string& label, OKeyword keyword, const SourceLine& line,
                        OResult& result) {
  result = OResult::done;
  if (recording_) {
    recorded_.push_back(line);
    if (++kept_ > kMostKeptLines) {
      result = OResult::too_long;
      recording_ = false;
      recorded_.clear();
      return false;
    }
    if (keyword == OKeyword::endsub && label == recording_label_) {
      std::vector<SourceLine>& body = subs_[label];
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
  return !pass_consume_;
}

void OWordControl::pass_to(const std::string& label, std::vector<OKeyword> keywords, bool consume) {
  passing_ = true;
  pass_label_ = label;
  pass_wanted_ = std::move(keywords);
  pass_consume_ = consume;
}

bool OWordControl::jump(std::size_t to) {
  Context& c = contexts_.back();
  std::size_t& at = c.body ? c.at : window_at_;
  reruns_ += at > to ? at - to : 1;
  at = to;
  return reruns_ <= kMostRerunLines;
}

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
  Context& c = contexts_.back();
  std::size_t here = (c.body ? c.at : window_at_) - 1;
  auto& blocks = c.blocks;
  Block* top = blocks.empty() ? nullptr : &blocks.back();
  auto top_is = [&](OKeyword kind) { return top && top->kind == kind && top->label == label; };
  bool truth = condition != 0;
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
    case call: {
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
    case if_:
      blocks.push_back({label, if_, here, 0, truth});
      if (!truth) pass_to(label, {elseif, else_, endif});
      return OResult::done;
    case elseif:
      if (!top_is(if_)) return OResult::unmatched;
      if (top->taken) {
        pass_to(label, {endif});
      } else if (truth) {
        top->taken = true;
      } else {
        pass_to(label, {elseif, else_, endif});
      }
      return OResult::done;
    case else_:
      if (!top_is(if_)) return OResult::unmatched;
      if (top->taken) pass_to(label, {endif});
      top->taken = true;
      return OResult::done;
    case endif:
      if (!top_is(if_)) return OResult::unmatched;
      blocks.pop_back();
      return OResult::done;
    case while_:
      if (top_is(do_)) {
        if (!truth) {
          blocks.pop_back();
          return OResult::done;
        }
        return jump(top->start) ? OResult::done : OResult::bound;
      }
      if (truth) {
        blocks.push_back({label, while_, here, 0, false});
      } else {
        pass_to(label, {endwhile}, true);
      }
      return OResult::done;
    case endwhile: {
      if (!top_is(while_)) return OResult::unmatched;
      std::size_t start = top->start;
      blocks.pop_back();
      return jump(start) ? OResult::done : OResult::bound;
    }
    case do_:
      blocks.push_back({label, do_, here + 1, 0, false});
      return OResult::done;
    case repeat:
      if (std::floor(condition) >= 1) {
        blocks.push_back({label, repeat, here + 1, std::floor(condition), false});
      } else {
        pass_to(label, {endrepeat}, true);
      }
      return OResult::done;
    case endrepeat:
      if (!top_is(repeat)) return OResult::unmatched;
      if (--top->turns > 0) return jump(top->start) ? OResult::done : OResult::bound;
      blocks.pop_back();
      return OResult::done;
    case break_:
    case continue_: {
      Block* loop = innermost_loop(label);
      if (!loop) return OResult::unmatched;
      OKeyword kind = loop->kind;
      OKeyword end = kind == while_ ? endwhile : kind == repeat ? endrepeat : while_;
      auto keep = static_cast<std::size_t>(loop - blocks.data()) + (keyword == continue_ ? 1 : 0);
      blocks.resize(keep);
      pass_to(label, {end}, keyword == break_);
      return OResult::done;
    }
    case none:
      return OResult::unmatched;
  }
  return OResult::unmatched;
}

bool OWordControl::reads_condition(const std::string& label, OKeyword keyword) const {
  using enum OKeyword;
  if (keyword == elseif) {
    const auto& blocks = contexts_.back().blocks;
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
  missing_.insert(seek_label_);
  reruns_ += window_size_ - seek_resume_;
  return reruns_ <= kMostRerunLines;
}

void OWordControl::reset() {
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

}  // namespace wux::readback
