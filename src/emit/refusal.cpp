/*
 * Sorts a bad increment into a reason and turns the reason into its screen line. The increment
 * functions don't test the loop: their caller has already found that it would never end. A feature
 * hands its check's result to refused and returns on true.
 */
#include "emit/refusal.h"

#include "dialogue/dialogue.h"

namespace wux {

Refusal vertical_increment_refusal(float increment) {
  return increment <= 0 ? Refusal::vertical_not_above_zero : Refusal::vertical_too_small;
}

Refusal radial_increment_refusal(float increment) {
  return increment <= 0 ? Refusal::radial_not_above_zero : Refusal::radial_too_small;
}

std::string_view refusal_text(Refusal reason) {
  switch (reason) {
    case Refusal::vertical_not_above_zero:
      return "         VERTICAL INCREMENT MUST BE ABOVE ZERO";
    case Refusal::vertical_too_small:
      return "         VERTICAL INCREMENT TOO SMALL FOR THESE DEPTHS";
    case Refusal::radial_not_above_zero:
      return "         RADIAL INCREMENT MUST BE ABOVE ZERO";
    case Refusal::radial_too_small:
      return "         RADIAL INCREMENT TOO SMALL FOR THIS POCKET";
  }
  return "";
}

bool refused(RunState& state, std::optional<Refusal> reason) {
  if (!reason) return false;
  say(state, refusal_text(*reason));
  return true;
}

}  // namespace wux
