// The process and the system it runs on, answered by Windows. What cannot
// change while the engine runs is asked once.
#pragma once

#include <optional>

#include "core/system_facts.h"

namespace corvane {

class TWindowsSystemFacts final : public TSystemFacts {
public:
  std::string EnginePath() override;
  TFileVersion EngineVersion() override;
  bool IsNtFamily() override;
  // The token's groups, enabled or not, hold the administrators.
  bool IsAdministrator() override;
  std::string NewGuid() override;
  std::string CurrentDate() override;
  std::string CurrentTime() override;
  std::string ExpandEnvironment(const std::string& text) override;

private:
  std::optional<bool> ntFamily_;
  std::optional<bool> administrator_;
};

}  // namespace corvane
