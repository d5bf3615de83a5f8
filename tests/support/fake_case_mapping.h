// Letter case of ASCII letters only, so that tests show where the system's
// mapping is asked.
#pragma once

#include "core/case_mapping.h"
#include "core/text_rules.h"

namespace corvane::test {

class TFakeCaseMapping final : public TCaseMapping {
public:
  std::string Upper(std::string_view text) const override { return UpperCase(text); }
  std::string Lower(std::string_view text) const override { return LowerCase(text); }
};

}  // namespace corvane::test
