// The retry dialogs of a failed fetch, TkelProxy, TkelProxyEx and
// TkelExtract: modal, centred on the progress window, white, Tahoma 8 pt,
// every text from the message table.
#pragma once

#include "core/message_table.h"
#include "media/web_media_step.h"

namespace corvane {

class TWinRetryPrompts final : public TRetryPrompts {
public:
  // Each throws when its window cannot be made.
  bool RetryWithProxy(TWindowHandle owner, const TMessageTable& messages, TProxySettings& proxy) override;
  bool RetryDownload(TWindowHandle owner, const TMessageTable& messages, bool& resume) override;
  TExtractRetry RetryExtraction(TWindowHandle owner, const TMessageTable& messages) override;
};

}  // namespace corvane
