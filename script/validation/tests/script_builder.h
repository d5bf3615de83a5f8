// The validator tests' outcomes; their scripts come from the shared builder.
#pragma once

#include "core/script_container.h"
#include "script/validation/validator.h"
#include "tests/support/script_lines.h"

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace corvane::test {

// What a test compares: the failing index and message.
struct TOutcome {
  std::ptrdiff_t index;
  std::string message;
  bool operator==(const TOutcome&) const = default;
};
std::ostream& operator<<(std::ostream& out, const TOutcome& outcome);

TOutcome Passed();
TOutcome Validate(const std::vector<TLine>& lines);

struct TCase {
  std::string title;
  std::vector<TLine> script;
  TOutcome expected;
};

}  // namespace corvane::test
