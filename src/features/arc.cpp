#include "features/arc.h"

namespace wux {

void add_arc(RunState&) {}

}  // namespace wux
