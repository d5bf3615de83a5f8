// The validator's view of the variable store: the names that lines before the
// current one define. Values play no part, so the validator works on its own
// set unless a caller hands in an adapter over the real store.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

#include "core/case_mapping.h"
#include "core/latin_case_mapping.h"
#include "core/phase_texts.h"

namespace corvane {

class TKnownVariables {
public:
  virtual ~TKnownVariables() = default;

  virtual void Clear() = 0;
  // Names compare without regard to letter case, as the store compares them.
  virtual bool Exists(std::string_view name) const = 0;
  // Defines name with an empty value under kCompilationPhase.
  virtual void Define(std::string_view name) = 0;
};

// Names compare by letterCase (which must outlive the set), or without one by
// the portable mapping of the code page.
class TKnownVariableSet final : public TKnownVariables {
public:
  TKnownVariableSet() : TKnownVariableSet(portableCase_) {}
  explicit TKnownVariableSet(const TCaseMapping& letterCase) : letterCase_(letterCase) {}

  void Clear() override;
  bool Exists(std::string_view name) const override;
  void Define(std::string_view name) override;

private:
  const TLatinCaseMapping portableCase_;
  const TCaseMapping& letterCase_;
  std::unordered_set<std::string> upperNames_;
};

}  // namespace corvane
