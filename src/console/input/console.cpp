#include "console/input/console.h"

#include "console/input/answer_record.h"

namespace wux {

// Every line entered passes here, whichever console reads it.
std::string Console::read_line() {
  std::string line = read_typed_line();
  if (record_) record_->add(line);
  return line;
}

}  // namespace wux
