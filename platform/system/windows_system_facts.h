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
  TOsVersion OsVersion() override;
  std::uint64_t PhysicalMemory() override;
  TScreenFacts Screen() override;
  bool IsMemberOf(TBuiltinGroup group) override;
  // Of "winver.exe" in the system folder.
  std::optional<std::uint32_t> SystemLanguage() override;
  std::string LanguageName(std::uint16_t language) override;
  // The account of the process token's user; on the 9x family the logged-on
  // user's name and no domain.
  std::string UserName() override;
  std::string UserDomain() override;
  std::string ComputerName() override;
  bool IsWow64() override;
  bool IsTabletPc() override;
  bool IsMediaCenter() override;

private:
  std::optional<bool> ntFamily_;
  std::optional<bool> administrator_;
};

}  // namespace corvane
