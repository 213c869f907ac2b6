/*
 * Carries the operator's questions and the program's replies between RunState and its console,
 * with numbers read by ask_numbers and lines written by the print functions.
 */
#include "dialogue/dialogue.h"

#include <vector>

#include "console/text/print_target.h"

namespace wux {

float ask_number(RunState& state, std::string_view prompt, PromptMark mark) {
  return ask_numbers(state.console, prompt, 1, mark)[0];
}

void ask_point(RunState& state, std::string_view prompt, float& x, float& y, PromptMark mark) {
  // Both numbers are read before x or y changes.
  std::vector<float> point = ask_numbers(state.console, prompt, 2, mark);
  x = point[0];
  y = point[1];
}

void say(RunState& state, std::string_view line) {
  print_text(state.console.screen(), line, Separator::end_line);
}

void say(RunState& state, std::string_view text, float value) {
  Screen& screen = state.console.screen();
  print_text(screen, text, Separator::join);
  print_number(screen, value, Separator::end_line);
}

}  // namespace wux
