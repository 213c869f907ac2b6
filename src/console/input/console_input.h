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

// prompt_flag 0 shows "? " after the prompt, 1 shows nothing.
std::vector<float> ask_numbers(Console& console, std::string_view prompt, int count,
                               int prompt_flag);
std::string ask_text(Console& console, std::string_view prompt, int prompt_flag);

// Reads count numbers from the current position of a file opened for reading.
std::vector<float> read_numbers(TextFile& file, int count);

}  // namespace wux
