// The media step with its Windows services: kel.dll, worker threads, the
// downloaders and the retry dialogs; "Web Media Block" registered with it.
#pragma once

#include "media/web_media_step.h"
#include "platform/media/kel_archive_library.h"
#include "platform/media/retry_dialogs.h"
#include "platform/media/windows_media_downloader.h"
#include "platform/windows_workers.h"

namespace corvane {

// Made on the interpreter's thread; places must outlive it.
class TWindowsWebMedia {
public:
  TWindowsWebMedia(TCommandTable& table, TFileSystem& files, TMediaPlaces& places);
  TWindowsWebMedia(const TWindowsWebMedia&) = delete;
  TWindowsWebMedia& operator=(const TWindowsWebMedia&) = delete;

  TMediaStep& Step() { return step_; }

private:
  TKelArchiveLibrary library_;
  TWindowsWorkerThreads workers_;
  TWindowsMediaDownloader downloader_;
  TWinRetryPrompts prompts_;
  TWebMediaStep step_;
};

}  // namespace corvane
