/*
 * Turns a media fetch failure into an error box and an ended run, so the calling command sees only
 * a false result and no exception.
 */
#include "script/media_step.h"

#include "script/run_context.h"

namespace corvane {

bool FetchMediaOrEndRun(TRunContext& run, TMediaStep& mediaStep, std::string_view mediaFolder) {
  try {
    mediaStep.Fetch(run, mediaFolder);
    return true;
  } catch (const TMediaStepError& error) {
    run.Host().messageBox.Show(run.State().progressWindow, run.Caption(), error.what(), kErrorBox);
    run.EndRun();
    return false;
  }
}

}  // namespace corvane
