// Letter case of Windows-1252 text as the system maps it for that code page:
// the mapping where no system is at hand (native builds, tools, tests).
#pragma once

#include "core/case_mapping.h"

namespace corvane {

class TLatinCaseMapping final : public TCaseMapping {
public:
  std::string Upper(std::string_view text) const override;
  std::string Lower(std::string_view text) const override;
};

}  // namespace corvane
