// What the engine asks about its own process and the system it runs on.
#pragma once

#include <string>

#include "core/file_version.h"

namespace corvane {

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
};

}  // namespace corvane
