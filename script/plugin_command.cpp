#include "script/plugin_command.h"

#include <exception>
#include <memory>
#include <utility>

#include "core/path_text.h"
#include "core/script_error.h"
#include "script/command_table.h"
#include "script/run_context.h"

namespace corvane {
namespace {

// Asks for the setup sources until the library is there or the user gives
// up; true when it was found this way.
bool PromptForSources(TRunContext& run, TPluginServices& services, const std::string& library) {
  const std::string text = run.Engine().messages.Text(TMessage::LocateSetupSources);
  while (!services.files.FileExists(library)) {
    if (!services.sourcesPrompt.AskForFolder(run.State().progressWindow, text)) {
      return false;
    }
  }
  return true;
}

// The library's full path; none when its media could not be made available
// and the run ends.
std::optional<std::string> LocateLibrary(TRunContext& run, TPluginServices& services) {
  const std::string relative = run.Line(2);
  const std::string& mediaFolder = run.Container().MediaFolder(run.CommandIndex());
  if (mediaFolder.empty()) {
    return services.workFolder + std::string(FileNamePart(relative));
  }
  if (run.Container().Sections().mediaLayout == kMediaOnDemandLayout) {
    if (!FetchMediaOrEndRun(run, services.mediaStep, mediaFolder)) {
      return std::nullopt;
    }
    return services.dataFolder.DataFolder() + mediaFolder + relative;
  }
  std::string library = services.dataFolder.DataFolder() + mediaFolder + relative;
  if (services.files.FileExists(library)) {
    return library;
  }
  if (!PromptForSources(run, services, library)) {
    throw TScriptError(run.Engine().messages.Text(TMessage::SetupSourcesNotFound));
  }
  // The data folder is the one that holds the library's own folder.
  const std::string_view libraryFolder = WithoutTrailingBackslash(FolderPart(library));
  services.dataFolder.MoveDataFolder(std::string(FolderPart(libraryFolder)));
  return library;
}

// The store the plug-in returned, or the exported one when it could not run.
std::string RunOnWorker(TRunContext& run, TPluginServices& services, TPluginCall& call) {
  const TBusyScope busy(run.Engine().flags);
  TScriptThread body(services.libraries, call, [&services] { services.workers.Wake(0); });
  std::unique_ptr<TWorkerThread> worker;
  try {
    worker = services.workers.Start([&body] { body.Execute(); });
  } catch (const std::exception&) {
    return call.exportedStore;
  }
  WaitUntilWorkerDone(
      run, *worker, [&call] { return call.Done(); },
      [&run, &call] {
        const TPluginProgress progress = call.Progress();
        run.Engine().progress.Set(progress.text, 0, 100, progress.percent);
      },
      [&run, &call] { call.SetCancelRequest(run.Engine().flags.cancel); });
  worker.reset();  // the thread has ended once this returns
  return call.ResultText();
}

void RunPluginCommand(TRunContext& run, TPluginServices& services) {
  const std::optional<std::string> library = LocateLibrary(run, services);
  if (!library) {
    return;
  }
  std::string exported = run.Store().Export();
  if (!services.files.FileExists(*library)) {
    // Shown in silent runs as well: the author shipped an incomplete setup.
    run.Host().messageBox.Show(run.State().progressWindow, run.Caption(), std::string(kPluginLibraryMissing),
                               kErrorBox);
    return;
  }
  TPluginCall call(*library, std::move(exported), run.Line(1), run.State().progressWindow,
                   run.Store().Get("PROGRESSTEXT"), [&services] { services.workers.Wake(0); });
  run.Store().Import(RunOnWorker(run, services, call));
}

}  // namespace

TPluginCall::TPluginCall(std::string library, std::string store, std::string parameterString, TWindowHandle ownerWindow,
                         std::string progressText, std::function<void()> wake)
    : libraryPath(std::move(library)),
      exportedStore(std::move(store)),
      parameters(std::move(parameterString)),
      owner(ownerWindow),
      wake_(std::move(wake)),
      progress_{-1, std::move(progressText)} {}

bool TPluginCall::ReportProgress(std::int32_t percent, std::string_view text) {
  {
    const std::lock_guard lock(progressLock_);
    progress_.percent = percent;
    progress_.text = text;
  }
  if (wake_) wake_();
  return !cancelRequest_.load();
}

TPluginProgress TPluginCall::Progress() const {
  const std::lock_guard lock(progressLock_);
  return progress_;
}

void TPluginCall::Finish(std::optional<std::string> result) noexcept {
  result_ = std::move(result);
  done_ = true;
}

TScriptThread::TScriptThread(TPluginLibraries& libraries, TPluginCall& call, std::function<void()> wakeApplication)
    : libraries_(libraries), call_(call), wakeApplication_(std::move(wakeApplication)) {}

void TScriptThread::Execute() noexcept {
  std::optional<std::string> result;
  try {
    result = libraries_.Execute(call_);
  } catch (...) {
    result.reset();  // the store stays as it was
  }
  call_.Finish(std::move(result));
  if (wakeApplication_) wakeApplication_();
}

void RegisterPluginCommands(TCommandTable& table, TPluginServices& services) {
  table.RegisterPluginHandler([&services](TRunContext& run) { RunPluginCommand(run, services); });
}

}  // namespace corvane
