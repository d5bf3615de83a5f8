/*
 * Fails each fetch with the offline or web unavailable text, chosen by the media folder, except
 * when the stored REMOVE value reads as true.
 */
#include "actions/unavailable_media_step.h"

#include <string>

#include "core/text_rules.h"
#include "script/run_context.h"

namespace corvane {

void TUnavailableMediaStep::Fetch(TRunContext& run, std::string_view mediaFolder) {
  if (IsTrue(run.Store().Find("REMOVE").value_or(""))) {
    return;
  }
  const bool offline = EqualIgnoringCase(mediaFolder, kOfflineMediaFolder);
  throw TMediaStepError(std::string(offline ? kOfflineMediaUnavailable : kWebMediaUnavailable));
}

}  // namespace corvane
