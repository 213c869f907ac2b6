// A result file written whole or not at all: the name must be a regular file or a new one (a
// FIFO, a device or a directory is refused before anything is opened); the bytes go to a new file
// beside it, are synced and renamed over it, so that a failure leaves the old file as it was.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/host.h"

namespace wux::readback {

// Why a result cannot be written as name ("a FIFO, not a regular file", ...); none when it can.
// Nothing is opened: only the name's status is looked at.
std::optional<std::string> output_refusal(Host& host, const std::string& name);

// Writes bytes as the file name, replacing what stood there only once all of it is on the
// disk. On failure returns the reason ("Disk full", ...); the new file is removed again and an
// old file of that name stays as it was.
std::optional<std::string> replace_file(Host& host, const std::string& name,
                                        std::string_view bytes);

// The reason a write failed with the system's error number, in clear words: "Disk full" for
// every way of running out of room, the system's own text for the rest.
std::string write_failure_text(int error);

}  // namespace wux::readback
