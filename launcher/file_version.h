// Four-part file versions as version resources hold them.
#pragma once

#include <optional>

#include "system/file_version.h"

namespace corvane {

// Common controls 4.71 and older cannot draw the wizard; a library without a
// version resource is taken to be new enough.
bool CommonControlsTooOld(const std::optional<TFileVersion>& version);

}  // namespace corvane
