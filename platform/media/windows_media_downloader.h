// Downloads of web media on Windows: the system's URL download service into
// its cache while it is there, else the engine's own HTTP client on WinINet.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "core/message_table.h"
#include "media/web_media_step.h"
#include "platform/system_library.h"

namespace corvane {

class TWindowsMediaDownloader final : public TMediaDownloader {
public:
  // systemDownloader false starts with the HTTP client.
  explicit TWindowsMediaDownloader(bool systemDownloader = true);

  bool SystemDownloaderOn() const override { return systemOn_.load(); }
  // Runs on the worker thread.
  bool Download(const TDownloadRequest& request, const TMessageTable& messages,
                const TDownloadProgress& progress) override;

private:
  bool SystemDownload(const TDownloadRequest& request, const TMessageTable& messages, const TDownloadProgress& progress,
                      void* downloadToCache);

  std::atomic<bool> systemOn_;
  TSystemLibrary urlmon_{"urlmon.dll"};
  std::mutex lock_;            // guards lastCacheFile_
  std::string lastCacheFile_;  // the cache file of the run's last system download
};

}  // namespace corvane
