// The media step of setups whose installation data is fetched on demand:
// web media blocks downloaded and extracted, offline media moved or copied
// into the data folder, each media folder marked once it is complete.
#pragma once

#include <set>
#include <string>
#include <string_view>

#include "core/file_system.h"
#include "media/archive_library.h"
#include "media/download.h"
#include "media/extraction_job.h"
#include "script/media_step.h"
#include "script/worker.h"

namespace corvane {

class TCommandTable;

// Fetches a web media archive; Download runs on the worker thread.
class TMediaDownloader {
public:
  virtual ~TMediaDownloader() = default;
  // Whether the system's URL download service is used (else the engine's
  // own HTTP client). Once off it stays off.
  virtual bool SystemDownloaderOn() const = 0;
  virtual bool Download(const TDownloadRequest& request, const TMessageTable& messages,
                        const TDownloadProgress& progress) = 0;
};

enum class TExtractRetry { Cancel, DownloadAgain, ExtractAgain };

// The retry dialogs; owner is the progress window (0: none), the texts come
// from messages.
class TRetryPrompts {
public:
  virtual ~TRetryPrompts() = default;
  // The HTTP client's: Yes (true) with the proxy values as edited, or No.
  virtual bool RetryWithProxy(TWindowHandle owner, const TMessageTable& messages, TProxySettings& proxy) = 0;
  // The system downloader's: OK (true) with resume as chosen, or Cancel.
  virtual bool RetryDownload(TWindowHandle owner, const TMessageTable& messages, bool& resume) = 0;
  virtual TExtractRetry RetryExtraction(TWindowHandle owner, const TMessageTable& messages) = 0;
};

// Where the run's media goes and comes from: the instance's data folder,
// which follows ALLUSERS, the setup's own data folder and its marker name.
class TMediaPlaces {
public:
  virtual ~TMediaPlaces() = default;
  // Recomputes the data folder from the run's ALLUSERS and returns it, with a
  // trailing backslash.
  virtual std::string FollowScope(TRunContext& run) = 0;
  // As it is now, with a trailing backslash.
  virtual std::string DataFolder() const = 0;
  // The "data\" folder beside the setup, with a trailing backslash.
  virtual std::string OfflineSource() const = 0;
  // The media marker's file name.
  virtual std::string RevisionCode() const = 0;
};

struct TMediaStepServices {
  TFileSystem& files;
  TWorkerThreads& workers;
  TArchiveLibrary& library;
  TMediaDownloader& downloader;
  TRetryPrompts& prompts;
  TMediaPlaces& places;
};

// The web media and fetch settings live for one run; the engine makes one
// per run.
class TWebMediaStep final : public TMediaStep {
public:
  explicit TWebMediaStep(TMediaStepServices services) : services_(services) {}

  void Fetch(TRunContext& run, std::string_view mediaFolder) override;

  // "Web Media Block": records the block's URL and archive.
  void RecordWebMedia(TRunContext& run);

private:
  struct TPlaces {
    std::string dataFolder;   // the whole data folder
    std::string mediaFolder;  // as the line names it
    std::string mediaData;    // dataFolder + mediaFolder
  };
  enum class TOutcome { Done, StartOver };

  void CopyOfflineMedia(TRunContext& run, const TPlaces& places);
  TOutcome FetchWebMedia(TRunContext& run, const TPlaces& places);
  // The archive beside the setup, unless rejected; empty when there is none.
  std::string LocalArchive(TRunContext& run);
  void DownloadArchive(TRunContext& run, const TPlaces& places);
  bool ExtractArchive(TRunContext& run, const TPlaces& places, const std::string& archive, bool keep);
  void Mark(const TPlaces& places);
  [[noreturn]] void Fail(TRunContext& run, TMessage text);

  TMediaStepServices services_;
  std::string url_;
  std::string archivePath_;
  TFetchSettings settings_;
  std::set<std::string> rejectedArchives_;  // upper-cased paths
};

// Registers "Web Media Block", which records into step.
void RegisterWebMediaCommand(TCommandTable& table, TWebMediaStep& step);

// The offline copy's worker: every file below source's "offline\" folder
// (or its parent's, when source has none) into destination's "offline\",
// then every file below "mergemod\" straight into destination; each moved,
// else copied.
class TCopyMedia {
public:
  TCopyMedia(TWorkerJob& job, TFileSystem& files, std::string source, std::string destination,
             std::string completeText);
  void Execute() noexcept;

private:
  bool CopyAll();

  TWorkerJob& job_;
  TFileSystem& files_;
  const std::string source_;
  const std::string destination_;
  const std::string completeText_;
};

}  // namespace corvane
