// The process and its system as fields a test sets.
#pragma once

#include <map>

#include "core/system_facts.h"

namespace corvane::test {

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

  std::string EnginePath() override { return enginePath; }
  TFileVersion EngineVersion() override { return engineVersion; }
  bool IsNtFamily() override { return ntFamily; }
  bool IsAdministrator() override { return administrator; }
  std::string NewGuid() override { return "{NEW-GUID-" + std::to_string(++guidsMade) + "}"; }
  std::string CurrentDate() override { return date; }
  std::string CurrentTime() override { return time; }
  // Only a text that is one whole reference.
  std::string ExpandEnvironment(const std::string& text) override {
    for (const auto& [name, value] : environment) {
      if (text == "%" + name + "%") return value;
    }
    return text;
  }
};

}  // namespace corvane::test
