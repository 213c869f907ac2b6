#include "features/rectangular_pocket.h"

namespace wux {

void rectangular_pocket(RunState&) {}

}  // namespace wux
