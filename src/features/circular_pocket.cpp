#include "features/circular_pocket.h"

namespace wux {

void add_diameter(RunState&) {}

}  // namespace wux
