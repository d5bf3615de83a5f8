// What the engine asks about its own process and the system it runs on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/file_version.h"

namespace corvane {

struct TOsVersion {
  bool ntFamily = true;
  unsigned major = 0;
  unsigned minor = 0;
  unsigned build = 0;          // the whole build number field, as the 9x family fills it too
  std::string servicePack;     // the system's text, "Service Pack 1" or empty
  std::optional<bool> server;  // none when the extended query fails
};

struct TScreenFacts {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;
  std::optional<int> dotsPerInch;  // none when the screen cannot be asked
};

enum class TBuiltinGroup { Administrators, PowerUsers, Users, Guests };

class TSystemFacts {
public:
  virtual ~TSystemFacts() = default;

  // Full path of the running executable.
  virtual std::string EnginePath() = 0;
  // Of the running executable's version resource; all 0 without one.
  virtual TFileVersion EngineVersion() = 0;
  // The Windows NT family, as against the 9x family.
  virtual bool IsNtFamily() = 0;
  // A member of the administrators, enabled or not; on the 9x family every
  // user is.
  virtual bool IsAdministrator() = 0;
  // A fresh GUID in registry form: braces, upper case.
  virtual std::string NewGuid() = 0;
  // Now, in the user's short date format and long time format.
  virtual std::string CurrentDate() = 0;
  virtual std::string CurrentTime() = 0;
  // "%NAME%" references expanded; undefined names stay as written.
  virtual std::string ExpandEnvironment(const std::string& text) = 0;

  // Asked afresh on every call; a failing query gives the empty answer.
  virtual TOsVersion OsVersion() = 0;
  virtual std::uint64_t PhysicalMemory() = 0;
  virtual TScreenFacts Screen() = 0;
  // A member of the group, enabled or not.
  virtual bool IsMemberOf(TBuiltinGroup group) = 0;
  // The first translation of the system's own version file: language in the
  // low 16 bits, code page in the high.
  virtual std::optional<std::uint32_t> SystemLanguage() = 0;
  // The language's name as the system spells it.
  virtual std::string LanguageName(std::uint16_t language) = 0;
  virtual std::string UserName() = 0;
  virtual std::string UserDomain() = 0;
  virtual std::string ComputerName() = 0;
  // A 32-bit process on 64-bit Windows.
  virtual bool IsWow64() = 0;
  virtual bool IsTabletPc() = 0;
  virtual bool IsMediaCenter() = 0;
};

}  // namespace corvane
