#include "features/drill_point.h"

namespace wux {

void drill_point(RunState&) {}

}  // namespace wux
