// Letter case as the system maps it for the ANSI code page.
#pragma once

#include "core/case_mapping.h"

namespace corvane {

class TWindowsCaseMapping final : public TCaseMapping {
public:
  std::string Upper(std::string_view text) const override;
  std::string Lower(std::string_view text) const override;
};

}  // namespace corvane
