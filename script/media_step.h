// Making a script line's media available (downloaded, extracted or copied
// into the data folder) before the line that installs its files runs.
#pragma once

#include <stdexcept>
#include <string_view>

namespace corvane {

class TRunContext;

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

// The media of a folder made available; when that fails the user is told and
// the run ends here (false).
bool FetchMediaOrEndRun(TRunContext& run, TMediaStep& mediaStep, std::string_view mediaFolder);

}  // namespace corvane
