#include "readback/reading/parameter_store.h"

#include <algorithm>

namespace wux::readback {

ParameterStore::ParameterStore() : numbered_(kLastParameter + 1, 0.0), frames_(1) {}

std::optional<double> ParameterStore::named(std::string_view name) const {
  const auto& scope = !name.empty() && name[0] == '_' ? globals_ : frames_.back().locals;
  auto found = scope.find(name);
  if (found == scope.end()) return std::nullopt;
  return found->second;
}

void ParameterStore::pending(int number, std::string_view name, double value) {
  if (pending_size_ == pending_.size()) pending_.emplace_back();
  Setting& s = pending_[pending_size_++];
  s.number = number;
  s.name.assign(name);
  s.value = value;
}

bool ParameterStore::apply_line() {
  bool kept = true;
  for (std::size_t n = 0; n < pending_size_; ++n) {
    const Setting& s = pending_[n];
    if (s.number > 0) {
      numbered_[static_cast<std::size_t>(s.number)] = s.value;
      continue;
    }
    auto& scope = s.name[0] == '_' ? globals_ : frames_.back().locals;
    auto found = scope.find(s.name);
    if (found != scope.end()) {
      found->second = s.value;
    } else if (named_count_ < kMostNamedParameters) {
      ++named_count_;
      scope.emplace(s.name, s.value);
    } else {
      kept = false;
    }
  }
  pending_size_ = 0;
  return kept;
}

void ParameterStore::enter_call(const std::vector<double>& arguments) {
  Frame frame;
  for (std::size_t n = 1; n <= 30; ++n) {
    frame.arguments[n] = numbered_[n];
    numbered_[n] = n <= arguments.size() ? arguments[n - 1] : 0.0;
  }
  frames_.push_back(std::move(frame));
}

void ParameterStore::leave_call() {
  if (frames_.size() < 2) return;
  Frame& frame = frames_.back();
  for (std::size_t n = 1; n <= 30; ++n) numbered_[n] = frame.arguments[n];
  named_count_ -= std::min(named_count_, frame.locals.size());
  frames_.pop_back();
}

}  // namespace wux::readback
