// Console and file input: ask_numbers and ask_text show a prompt, read one typed line, check it
// item by item and ask again with "Redo from start" until it is good; read_numbers takes the
// next numbers of a text file, with blanks, commas and line ends as separators.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/input/console.h"
#include "console/files/files.h"

namespace wux {

// What a prompt shows after its text: "? ", or nothing (the prompt flag 0 and 1).
enum class PromptMark { question, none };

std::vector<float> ask_numbers(Console& console, std::string_view prompt, int count,
                               PromptMark mark);
std::string ask_text(Console& console, std::string_view prompt, PromptMark mark);

// Reads count numbers from the current position of a file opened for reading.
std::vector<float> read_numbers(TextFile& file, int count);

}  // namespace wux
