// The one length that relates the two units a file may be written in: an inch in millimetres.
// Everything of the reading side that turns one into the other takes it from here.
#pragma once

namespace wux::readback {

inline constexpr double kMillimetresPerInch = 25.4;

}  // namespace wux::readback
