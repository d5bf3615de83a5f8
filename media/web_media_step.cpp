/*
 * Fetches media folders on demand for a script. A Web Media Block line records the block's URL and
 * archive path. When a line needs a media folder, Fetch returns at once if a removal is running or
 * the folder's revision marker exists; otherwise it empties the unmarked folder and then copies
 * the offline media or obtains and extracts the block's archive, writing the empty marker file on
 * success. Each long action runs as a job through RunJobOnWorker while progress is shown under a
 * title, and every way of giving up throws TMediaStepError with a message text. The last recorded
 * block, the download settings and the set of rejected local archives persist in the step from one
 * fetch to the next.
 */
#include "media/web_media_step.h"

#include <exception>

#include "core/path_text.h"
#include "core/text_rules.h"
#include "media/extraction_workers.h"
#include "media/job_runner.h"
#include "script/command_table.h"
#include "script/run_context.h"

namespace corvane {
namespace {

constexpr std::string_view kArchiveExtension = ".7zip";
constexpr std::string_view kOfflineFolder = "offline\\";
constexpr std::string_view kMergeModuleFolder = "mergemod\\";

// "<prefix><media folder>\r<job's line>": the line under the step's title.
std::function<std::string(const TJobProgress&)> TitledProgress(TRunContext& run, TMessage prefix,
                                                               std::string_view mediaFolder) {
  std::string title = run.Engine().messages.Text(prefix) + std::string(WithoutTrailingBackslash(mediaFolder)) + "\r";
  return [title = std::move(title)](const TJobProgress& progress) { return title + progress.line; };
}

}  // namespace

void TWebMediaStep::RecordWebMedia(TRunContext& run) {
  url_ = run.SubstitutedLine(2);
  archivePath_ = services_.places.DataFolder() + run.Line(1) + std::string(kArchiveExtension);
}

void TWebMediaStep::Fetch(TRunContext& run, std::string_view mediaFolder) {
  if (IsTrue(run.Store().Find("REMOVE").value_or(""))) return;
  // The engine stays busy for the whole fetch, including when it ends in a throw.
  const TBusyScope busy(run.Engine().flags);
  TPlaces places;
  places.dataFolder = WithTrailingBackslash(services_.places.FollowScope(run));
  places.mediaFolder = mediaFolder;
  places.mediaData = places.dataFolder + places.mediaFolder;
  const std::string marker = places.mediaData + services_.places.RevisionCode();
  // The loop repeats only when FetchWebMedia asks to start over. Each pass checks the marker again
  // and empties an unmarked folder before the next attempt.
  for (;;) {
    if (services_.files.FolderExists(places.mediaData)) {
      if (services_.files.FileExists(marker)) return;
      services_.files.DeleteFolderTree(places.mediaData);
    }
    if (EqualIgnoringCase(mediaFolder, kOfflineMediaFolder)) {
      CopyOfflineMedia(run, places);
      return;
    }
    if (FetchWebMedia(run, places) == TOutcome::Done) return;
  }
}

void TWebMediaStep::CopyOfflineMedia(TRunContext& run, const TPlaces& places) {
  // The job's wake callback wakes the progress window, so the script thread can show what the
  // worker publishes.
  TWorkerJob job([this, window = run.State().progressWindow] { services_.workers.Wake(window); });
  TCopyMedia worker(job, services_.files, services_.places.OfflineSource(), places.dataFolder,
                    run.Engine().messages.Text(TMessage::PercentComplete));
  const std::string copying = run.Engine().messages.Text(TMessage::Copying);
  RunJobOnWorker(
      run, services_.workers, job, [&worker] { worker.Execute(); },
      [&copying](const TJobProgress& progress) { return copying + progress.line; });
  // Fail throws, so a cancel ends the copy here before the failure check. This path does not
  // delete the media folder.
  if (run.Engine().flags.cancel) Fail(run, TMessage::UnableToCopyData);
  // A failed copy deletes what it had already placed in the media folder before failing.
  if (!job.Succeeded()) {
    services_.files.DeleteFolderTree(places.mediaData);
    Fail(run, TMessage::UnableToCopyData);
  }
  Mark(places);
}

// A local archive is used and kept when one is found. Otherwise the archive is downloaded, and
// DownloadArchive returns only on success. Failed extractions then loop, and each failure deletes
// the media folder first.
TWebMediaStep::TOutcome TWebMediaStep::FetchWebMedia(TRunContext& run, const TPlaces& places) {
  const std::string local = LocalArchive(run);
  const bool keep = !local.empty();
  if (!keep) DownloadArchive(run, places);
  const std::string& archive = keep ? local : archivePath_;
  for (;;) {
    if (ExtractArchive(run, places, archive, keep)) {
      Mark(places);
      return TOutcome::Done;
    }
    services_.files.DeleteFolderTree(places.mediaData);
    if (run.Silent()) Fail(run, TMessage::UnableToExtractDownload);
    switch (services_.prompts.RetryExtraction(run.State().progressWindow, run.Engine().messages)) {
      // Fail throws, so this case never falls through into the next one.
      case TExtractRetry::Cancel:
        Fail(run, TMessage::UnableToExtractDownload);
      case TExtractRetry::DownloadAgain:
        if (keep) {
          // Stored in upper case so LocalArchive skips this path, whatever its case, on later
          // fetches.
          rejectedArchives_.insert(UpperCase(local));
        } else {
          // Removing the download makes the next pass fetch a new copy.
          services_.files.RemoveFile(archivePath_);
        }
        return TOutcome::StartOver;
      case TExtractRetry::ExtractAgain:
        // Extracts the same archive again without downloading it.
        break;
    }
  }
}

// Looks in SFXPATH, or in EXEDIR when SFXPATH is empty, for a file with the same name as the
// archive path. It returns an empty string when that file is missing or was rejected.
std::string TWebMediaStep::LocalArchive(TRunContext& run) {
  std::string folder = run.Store().Find("SFXPATH").value_or("");
  if (folder.empty()) folder = run.Store().Find("EXEDIR").value_or("");
  const std::string path = WithTrailingBackslash(folder) + std::string(FileNamePart(archivePath_));
  if (!services_.files.FileExists(path) || rejectedArchives_.contains(UpperCase(path))) return "";
  return path;
}

void TWebMediaStep::DownloadArchive(TRunContext& run, const TPlaces& places) {
  // Each attempt gets a new job, and its request copies settings_ as they stand at that point. A
  // dialog's changes therefore apply to the next attempt and to later fetches.
  for (;;) {
    TWorkerJob job([this, window = run.State().progressWindow] { services_.workers.Wake(window); });
    const TDownloadRequest request{url_, archivePath_, settings_};
    const TMessageTable& messages = run.Engine().messages;
    // Runs on the worker. The downloader's progress returns the job's Publish answer, which lets a
    // cancel stop it. An exception counts as failure, and Finish is called in every case.
    auto grab = [this, &job, &request, &messages] {
      bool succeeded = false;
      try {
        services_.files.CreateFolders(std::string(FolderPart(request.destination)));
        succeeded = services_.downloader.Download(request, messages, [&job](int32_t percent, std::string line) {
          return job.Publish(percent, std::move(line));
        });
      } catch (const std::exception&) {
        succeeded = false;
      }
      job.Finish(succeeded, "");
    };
    RunJobOnWorker(run, services_.workers, job, grab,
                   TitledProgress(run, TMessage::DownloadingWebMedia, places.mediaFolder));
    // A cancel is checked before any retry dialog, so a cancelled download never opens one.
    if (run.Engine().flags.cancel) Fail(run, TMessage::UnableToDownloadData);
    if (job.Succeeded()) return;
    if (run.Silent()) Fail(run, TMessage::UnableToDownloadData);
    const TWindowHandle owner = run.State().progressWindow;
    // The system downloader's dialog can change the resume flag, and the other dialog can edit the
    // proxy. Both edit settings_ in place.
    const bool retry = services_.downloader.SystemDownloaderOn()
                           ? services_.prompts.RetryDownload(owner, run.Engine().messages, settings_.resume)
                           : services_.prompts.RetryWithProxy(owner, run.Engine().messages, settings_.proxy);
    if (!retry) Fail(run, TMessage::UnableToDownloadData);
  }
}

bool TWebMediaStep::ExtractArchive(TRunContext& run, const TPlaces& places, const std::string& archive, bool keep) {
  const TScriptContainer& container = run.Container();
  // The media file map is passed along, so mapped items are placed in their folders by
  // TExtractMedia.
  TMediaArchive media{archive, keep, places.dataFolder, run.Engine().options.archiveKey,
                      container.Sections().mediaFileMap};
  TExtractionJob job(
      MediaExtractionRequest(media, services_.files),
      [this, window = run.State().progressWindow] { services_.workers.Wake(window); },
      run.Engine().messages.Text(TMessage::PercentComplete));
  // The empty callback means TExtractMedia has no application wake to call here.
  TExtractMedia worker(job, std::move(media), services_.library, services_.files, {});
  RunJobOnWorker(
      run, services_.workers, job, [&worker] { worker.Execute(); },
      TitledProgress(run, TMessage::ExtractingWebMedia, places.mediaFolder));
  // A cancel counts as failure even when the job itself succeeded.
  return job.Succeeded() && !run.Engine().flags.cancel;
}

void TWebMediaStep::Mark(const TPlaces& places) {
  // The folders are made first because the extraction or copy may have left no media folder
  // behind.
  services_.files.CreateFolders(places.mediaData);
  services_.files.WriteFile(places.mediaData + services_.places.RevisionCode(), {});
}

// This always throws, and callers rely on it never returning.
void TWebMediaStep::Fail(TRunContext& run, TMessage text) { throw TMediaStepError(run.Engine().messages.Text(text)); }

void RegisterWebMediaCommand(TCommandTable& table, TWebMediaStep& step) {
  table.Register(TCommand::WebMediaBlock, [&step](TRunContext& run) { step.RecordWebMedia(run); });
}

// Trailing backslashes are added here so that the sub-folder names and relative paths below can be
// appended directly.
TCopyMedia::TCopyMedia(TWorkerJob& job, TFileSystem& files, std::string source, std::string destination,
                       std::string completeText)
    : job_(job),
      files_(files),
      source_(WithTrailingBackslash(source)),
      destination_(WithTrailingBackslash(destination)),
      completeText_(std::move(completeText)) {}

// Any exception counts as failure, and the job is finished in every case, so the waiting thread is
// always released.
void TCopyMedia::Execute() noexcept {
  bool succeeded = false;
  try {
    succeeded = CopyAll();
  } catch (const std::exception&) {
    succeeded = false;
  }
  job_.Finish(succeeded, "");
}

bool TCopyMedia::CopyAll() {
  std::string source = source_;
  if (!files_.FolderExists(source + std::string(kOfflineFolder))) {
    source = std::string(FolderPart(WithoutTrailingBackslash(source)));
  }
  struct TPlaced {
    std::string file;
    std::string fromFolder;  // its folder's root in the source
    std::string toFolder;    // the same root in the destination
  };
  // Every file is collected before copying starts, so the count for the percentage is known in
  // advance.
  std::vector<TPlaced> placed;
  const std::string offline = source + std::string(kOfflineFolder);
  const std::string mergeModules = source + std::string(kMergeModuleFolder);
  for (std::string& file : files_.FilesBelow(offline)) {
    placed.push_back({std::move(file), offline, destination_ + std::string(kOfflineFolder)});
  }
  for (std::string& file : files_.FilesBelow(mergeModules))
    placed.push_back({std::move(file), mergeModules, destination_});

  const uint64_t count = placed.size();
  for (uint64_t i = 0; i < count; ++i) {
    const TPlaced& entry = placed[i];
    const int32_t percent = ExtractionPercent(i, count);
    const std::string relative = entry.file.substr(entry.fromFolder.size());
    const std::string targetFolder = entry.toFolder + std::string(FolderPart(relative));
    files_.CreateFolders(targetFolder);
    const std::string target = entry.toFolder + relative;
    // A false answer from Publish stops the copy and fails it.
    if (!job_.Publish(percent, ExtractionProgressLine(entry.file, percent, completeText_))) return false;
    // A target that already exists is left as it is. Otherwise the file is moved, or copied when
    // the move fails.
    if (!files_.FileExists(target) && !files_.Move(entry.file, target)) files_.Copy(entry.file, target);
    // Only the target's existence decides whether this file counts as placed.
    if (!files_.FileExists(target)) return false;
  }
  return true;
}

}  // namespace corvane
