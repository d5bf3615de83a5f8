// A media step for runs whose media is never fetched on demand, or whose
// fetch a test decides.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "script/media_step.h"

namespace corvane::test {

class TFakeMediaStep final : public TMediaStep {
public:
  std::vector<std::string> fetched;    // media folders, in order
  std::optional<std::string> failure;  // the error text every fetch raises

  void Fetch(TRunContext&, std::string_view mediaFolder) override {
    fetched.emplace_back(mediaFolder);
    if (failure) throw TMediaStepError(*failure);
  }
};

}  // namespace corvane::test
