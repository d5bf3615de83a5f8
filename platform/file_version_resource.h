#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/file_version.h"

namespace corvane {

// The fixed file version of a file's version resource; empty when it has none.
std::optional<TFileVersion> ReadFileVersionResource(const std::string& path);
// The first translation entry: the language in the low 16 bits, the code
// page in the high 16 bits.
std::optional<std::uint32_t> ReadFileTranslation(const std::string& path);

}  // namespace corvane
