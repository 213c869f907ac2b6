/*
 * Builds the findings of the line being read; a refusal also strips the line of its moves, while a
 * warning leaves them.
 */
#include "readback/reading/line_result.h"

#include <utility>

#include "readback/reading/expression_reader.h"
#include "readback/reading/o_word_control.h"

namespace wux::readback {

std::string LineResult::placed(std::string text) const {
  // Text for a line of the main program stays as it is; a subroutine file's gains a prefix such as
  // "in sub.ngc:12: ".
  if (!external || !external->file) return text;
  return "in " + *external->file + ":" + std::to_string(external->file_line) + ": " + text;
}

bool LineResult::refuse(Rule rule, std::string text, std::vector<FindingFigure> figures) {
  line.findings.push_back({number, rule, placed(std::move(text)), std::move(figures), {}});
  line.refused = true;
  line.move.reset();
  line.second_move.reset();
  return false;
}

bool LineResult::refuse(const ValueError& error) { return refuse(error.rule, error.text); }

void LineResult::warn(Rule rule, std::string text) {
  line.findings.push_back({number, rule, placed(std::move(text)), {}, {}});
}

}  // namespace wux::readback
