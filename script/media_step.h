// Making a script line's media available (downloaded, extracted or copied
// into the data folder) before the line that installs its files runs.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace corvane {

class TRunContext;

// The media layout whose installation data is fetched on demand.
inline constexpr int kMediaOnDemandLayout = 2;
// The media folder of installation data fetched on demand for the whole setup.
inline constexpr std::string_view kOfflineMediaFolder = "OFFLINE\\";

// Why the media could not be made available; the text is what the user is
// shown before the run ends.
class TMediaStepError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

class TMediaStep {
public:
  virtual ~TMediaStep() = default;
  // mediaFolder: the line's media folder ("OFFLINE\" or a block name and a
  // backslash). Returns when the media is present; throws TMediaStepError.
  virtual void Fetch(TRunContext& run, std::string_view mediaFolder) = 0;
};

// Where the setup's installation data lies: computed by the instance logic at
// the start of the run, moved by the media step or when the user points to
// the original setup sources.
class TDataFolder {
public:
  virtual ~TDataFolder() = default;
  // With a trailing backslash.
  virtual std::string DataFolder() const = 0;
  virtual void MoveDataFolder(std::string folder) = 0;
};

// Fetches the media of the running command's media folder. A failure is
// shown (in silent runs too: without its data the setup cannot go on) and
// ends the run; false then.
bool FetchMediaOrEndRun(TRunContext& run, TMediaStep& mediaStep, std::string_view mediaFolder);

}  // namespace corvane
