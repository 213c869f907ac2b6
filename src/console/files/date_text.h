// The date text of the output file's header: "MM-DD-YYYY" from the local calendar.
#pragma once

#include <string>

namespace wux {

// Today's date from the local calendar.
std::string date_text();
// The date text of a given calendar day (month 1-12).
std::string date_text(int year, int month, int day);

}  // namespace wux
