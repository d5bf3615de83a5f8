// Byte counts as the space texts show them: "1,937 KB".
#pragma once

#include <cstdint>
#include <string>

#include "core/message_table.h"

namespace corvane {

// The unit words, entries of the built-in message table.

// Below 1 MB (and any negative value) in bytes, below 1 GB in KB, else in
// MB; whole units, digits grouped by ",".
std::string FormatSize(std::int64_t bytes, const TMessageTable& messages);

}  // namespace corvane
