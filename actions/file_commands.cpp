/*
 * Binds six file commands to the command table. Each command reads its script lines from the run
 * context and stores results in the variables those lines name. "Read from Text File" keeps an
 * open reader and its path in the run state between calls, so repeated calls on one path step
 * through the file's lines. Writing to that path closes the reader. "Find All Files" searches on a
 * worker thread while the calling thread updates the shared progress display and passes
 * cancellation on.
 */
#include "actions/file_commands.h"

#include <atomic>
#include <exception>
#include <memory>

#include "actions/file_search.h"
#include "core/line_reader.h"
#include "core/text_lines.h"
#include "core/text_rules.h"
#include "script/comma_text.h"
#include "script/command_table.h"
#include "script/result_forms.h"
#include "script/run_context.h"

namespace corvane {
namespace {

// Every written line, the last included, ends with CR LF.
constexpr std::string_view kLineEnd = "\r\n";
// Separates the found paths in the single result text.
constexpr char kFoundSeparator = '|';

void DoesFileFolderExistCommand(TRunContext& run, TFileSystem& files) {
  const std::string path = run.NormalisedLine(2);
  bool exists = false;
  if (IsTrue(run.Line(3))) {
    const std::vector<TFoundEntry> found = files.Find(path);
    exists = !found.empty() && !found.front().folder;
  } else {
    exists = files.FolderExists(path);
  }
  StorePlainResult(run, 1, BooleanText(exists));
}

std::vector<std::string> SearchOnWorker(TRunContext& run, TFileCommandServices& services,
                                        const TSearchRequest& request) {
  // The state uses the progress display's lock, so the worker's updates and the polling below do
  // not overlap.
  TSearchState state(run.Engine().progress.Lock());
  std::vector<std::string> found;
  // The worker writes found, state and done through references into this frame, so found is read
  // only after the wait.
  std::atomic<bool> done = false;
  const TWindowHandle wakeWindow = run.State().progressWindow;
  const TBusyScope busy(run.Engine().flags);
  std::unique_ptr<TWorkerThread> thread;
  // A worker that cannot be started gives an empty result, the same as a search that finds
  // nothing.
  try {
    thread = services.workers.Start([&] {
      found = SearchFiles(services.files, request, &state);
      done = true;
      services.workers.Wake(wakeWindow);
    });
  } catch (const std::exception&) {
    return {};
  }
  const TStopOnExit stop([&state] { state.SetStopRequest(true); });
  WaitUntilWorkerDone(
      run, *thread, [&done] { return done.load(); },
      [&run, &state] {
        const TSearchState::TProgress progress = state.Progress();
        run.Engine().progress.Set(progress.currentPath, 0, 100, progress.counter);
      },
      [&run, &state] { state.SetStopRequest(run.Engine().flags.cancel); });
  return found;
}

void FindAllFilesCommand(TRunContext& run, TFileCommandServices& services) {
  const TSearchRequest request{run.NormalisedLine(1), IsTrue(run.Line(2)), IsTrue(run.Line(3))};
  const std::vector<std::string> found = SearchOnWorker(run, services, request);
  StoreNamedResult(run, 4, JoinDelimited(found, kFoundSeparator));
}

void CheckDiskSpaceCommand(TRunContext& run, TFileSystem& files) {
  const TDiskSpace space = files.DiskSpace(run.NormalisedLine(2));
  StoreNamedResult(run, 1, std::to_string(IsTrue(run.Line(3)) ? space.freeBytes : space.totalBytes));
}

// A pattern that could name a whole drive deletes nothing: an empty variable
// must not empty a disk.
void DeleteFilesRecursiveCommand(TRunContext& run, TFileSystem& files) {
  const std::string pattern = run.NormalisedLine(1);
  if (IsSafeDeletionPattern(pattern)) DeleteFilesRecursive(files, pattern);
}

void CloseReadingFile(TRunState& state) {
  state.readingFile.reset();
  state.readingPath.clear();
}

// Makes the named variable exist even when this call stores nothing in it, for example when the
// file cannot be opened.
void DefineIfMissing(TRunContext& run, std::size_t line) {
  const std::string name = run.Line(line);
  if (!name.empty() && !run.Store().Exists(name)) run.StoreResult(name, "");
}

void ReadFromTextFileCommand(TRunContext& run, TFileSystem& files) {
  DefineIfMissing(run, 2);
  DefineIfMissing(run, 3);
  const std::string path = run.NormalisedLine(1);
  TRunState& state = run.State();
  // A different path (letter case ignored) closes the current reader and opens the new file; the
  // same path continues from the last line read.
  if (!EqualIgnoringCase(path, state.readingPath)) {
    CloseReadingFile(state);
    // When opening fails the state stays closed with an empty path, so the next call tries again.
    if (std::unique_ptr<TFileReader> file = files.OpenForReading(path)) {
      state.readingFile = std::make_unique<TLineReader>(std::move(file));
      state.readingPath = path;
    }
  }
  if (state.readingFile) {
    if (std::optional<std::string> line = state.readingFile->NextLine()) StorePlainResult(run, 2, *line);
  }
  const bool atEnd = !state.readingFile || state.readingFile->AtEnd();
  if (atEnd) CloseReadingFile(state);
  StorePlainResult(run, 3, BooleanText(atEnd));
}

void WriteToTextFileCommand(TRunContext& run, TFileSystem& files) {
  const std::string path = run.NormalisedLine(1);
  // The reader is closed before the file is rewritten; a later read of this path starts again at
  // its first line.
  if (EqualIgnoringCase(path, run.State().readingPath)) CloseReadingFile(run.State());
  // The whole file is read, changed in memory and written back; a file that cannot be read counts
  // as empty.
  std::vector<std::string> lines = SplitTextLines(files.ReadWholeFile(path).value_or(""));
  std::vector<std::string> added = SplitTextLines(run.SubstitutedLine(2));
  // An empty text still adds one empty line.
  if (added.empty()) added.emplace_back();
  const bool first = IsTrue(run.SubstitutedLine(3));
  lines.insert(first ? lines.begin() : lines.end(), added.begin(), added.end());
  std::vector<std::string_view> parts;
  for (const std::string& line : lines) {
    parts.push_back(line);
    parts.push_back(kLineEnd);
  }
  // Attributes are cleared first so one such as read-only does not block the write.
  files.ClearAttributes(path);
  files.WriteFile(path, parts);
}

}  // namespace

// The lambdas keep references to services and its file system, which must outlive the table.
void RegisterFileCommands(TCommandTable& table, TFileCommandServices& services) {
  TFileSystem& files = services.files;
  table.Register(TCommand::DoesFileFolderExist, [&files](TRunContext& run) { DoesFileFolderExistCommand(run, files); });
  table.Register(TCommand::FindAllFiles, [&services](TRunContext& run) { FindAllFilesCommand(run, services); });
  table.Register(TCommand::CheckDiskSpace, [&files](TRunContext& run) { CheckDiskSpaceCommand(run, files); });
  table.Register(TCommand::DeleteFilesRecursive, [&files](TRunContext& run) { DeleteFilesRecursiveCommand(run, files); });
  table.Register(TCommand::ReadFromTextFile, [&files](TRunContext& run) { ReadFromTextFileCommand(run, files); });
  table.Register(TCommand::WriteToTextFile, [&files](TRunContext& run) { WriteToTextFileCommand(run, files); });
}

}  // namespace corvane
