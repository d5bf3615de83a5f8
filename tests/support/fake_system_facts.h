// The process and its system as fields a test sets.
#pragma once

#include <map>
#include <set>

#include "core/system_facts.h"

namespace corvane::test {

// Each method returns the field of the same meaning, so a test sets a fact by changing that field
// before the call.
class TFakeSystemFacts final : public TSystemFacts {
public:
  std::string enginePath = "C:\\Users\\me\\kel1\\setup.exe";
  TFileVersion engineVersion{1, 2, 3, 4};
  bool ntFamily = true;
  bool administrator = false;
  int guidsMade = 0;
  std::string date = "1/2/2025";
  std::string time = "10:11:12 AM";
  std::map<std::string, std::string> environment;
  TOsVersion osVersion{true, 6, 1, 7601, "Service Pack 1", false};
  // 4096 shifted left by 20 is 4096 MiB.
  std::uint64_t physicalMemory = 4096ull << 20;
  TScreenFacts screen{1024, 768, 32, 96};
  std::set<TBuiltinGroup> groups = {TBuiltinGroup::Users};
  std::optional<std::uint32_t> systemLanguage = 0x04B00409;
  // Only this code has a name; LanguageName gives an empty text for any other.
  std::map<std::uint16_t, std::string> languageNames = {{0x0409, "English (United States)"}};
  std::string userName = "me", userDomain = "HOME", computerName = "DESK";
  bool wow64 = false, tabletPc = false, mediaCenter = false;

  std::string EnginePath() override { return enginePath; }
  TFileVersion EngineVersion() override { return engineVersion; }
  bool IsNtFamily() override { return ntFamily; }
  bool IsAdministrator() override { return administrator; }
  // Counts up from guidsMade, so a fresh object gives "{NEW-GUID-1}", then "{NEW-GUID-2}".
  std::string NewGuid() override { return "{NEW-GUID-" + std::to_string(++guidsMade) + "}"; }
  std::string CurrentDate() override { return date; }
  std::string CurrentTime() override { return time; }
  TOsVersion OsVersion() override { return osVersion; }
  std::uint64_t PhysicalMemory() override { return physicalMemory; }
  TScreenFacts Screen() override { return screen; }
  bool IsMemberOf(TBuiltinGroup group) override { return groups.contains(group); }
  std::optional<std::uint32_t> SystemLanguage() override { return systemLanguage; }
  std::string LanguageName(std::uint16_t language) override {
    const auto found = languageNames.find(language);
    return found == languageNames.end() ? std::string() : found->second;
  }
  std::string UserName() override { return userName; }
  std::string UserDomain() override { return userDomain; }
  std::string ComputerName() override { return computerName; }
  bool IsWow64() override { return wow64; }
  bool IsTabletPc() override { return tabletPc; }
  bool IsMediaCenter() override { return mediaCenter; }
  // Only a text that is one whole reference.
  std::string ExpandEnvironment(const std::string& text) override {
    for (const auto& [name, value] : environment) {
      // The match is exact and case-sensitive: with PATH set, "%PATH%" gives its value while
      // "%PATH%\x" and "%path%" come back unchanged.
      if (text == "%" + name + "%") return value;
    }
    return text;
  }
};

}  // namespace corvane::test
