// The dialogue with the operator as the menus and features hold it on RunState: a question for
// one number or for a point, and a line said on the screen. Each prompt's mark ("? " or none)
// is part of its definition; most prompts have the question mark.
#pragma once

#include <string_view>

#include "console/input/console_input.h"
#include "dialogue/run_state.h"

namespace wux {

// Asks one number.
float ask_number(RunState& state, std::string_view prompt, PromptMark mark = PromptMark::question);

// Asks a point, two numbers on one line ("X,Y"), into x and y.
void ask_point(RunState& state, std::string_view prompt, float& x, float& y,
               PromptMark mark = PromptMark::question);

// Says a line on the screen: a text alone, or a text with a plain number right behind it; the
// line end follows.
void say(RunState& state, std::string_view line);
void say(RunState& state, std::string_view text, float value);

}  // namespace wux
