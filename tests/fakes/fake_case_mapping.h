// Letter case of ASCII letters only, so that tests show where the system's
// mapping is asked.
#pragma once

#include "actions/case_mapping.h"
#include "script/text_rules.h"

namespace corvane::test {

class TFakeCaseMapping final : public TCaseMapping {
public:
  std::string Upper(std::string_view text) const override { return UpperCase(text); }
  std::string Lower(std::string_view text) const override {
    std::string result(text);
    for (char& c : result) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return result;
  }
};

}  // namespace corvane::test
