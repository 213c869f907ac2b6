// The date text of the output file's header: "MM-DD-YYYY" from the host's local calendar.
#pragma once

#include <string>

#include "host/host.h"

namespace wux {

// Today's date from the host's calendar.
std::string date_text(Host& host);
// The date text of a given calendar day (month 1-12).
std::string date_text(int year, int month, int day);

}  // namespace wux
