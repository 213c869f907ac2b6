#include "features/path.h"

namespace wux {

void add_path(RunState&) {}

}  // namespace wux
