// Four-part file versions as version resources hold them.
#pragma once

#include <cstdint>
#include <string>

namespace corvane {

struct TFileVersion {
  std::uint16_t major = 0, minor = 0, release = 0, build = 0;

  // "major.minor.release.build", the form VERSION holds.
  std::string Text() const;
};

}  // namespace corvane
