/*
 * Runs the script's "Apply Changes" and "Apply Patch" commands, which it registers on a command
 * table. Each command first goes through PrepareRun, which locates the sources, fetches on-demand
 * media and records MSINTEMP. RunJob then fills the installer request from the run's variables and
 * recorded properties, runs TMSIThread on a worker and waits, passing the cancel flag in.
 * StoreOutcome writes LASTERROR, the result word into the variable named on the command's result
 * line, and REBOOTCOMPUTER. Only "Apply Changes", when its job completes or needs a restart, goes
 * on to RegisterProduct, which reads the prepared package and data folder kept from that job.
 */
#include "installer/apply_changes.h"

#include <exception>
#include <memory>
#include <utility>

#include "core/path_text.h"
#include "dialogs/feature_selections.h"
#include "installer/package_preparation.h"
#include "core/message_table.h"
#include "core/script_container.h"
#include "script/command_catalogue.h"
#include "script/command_table.h"
#include "script/run_context.h"
#include "core/text_rules.h"

namespace corvane {
namespace {

// Layout 2 makes FetchOnDemandMedia fetch media before the job and stops LocateSources from asking
// for a folder; it also reaches registration as onDemandMedia.
constexpr int kMediaLayoutOnDemand = 2;
// Layout 3 makes LocateSources look for the marker file in the source folder instead of DATADIR.
constexpr int kMediaLayoutMarker = 3;

// An unset variable reads as an empty string, so callers cannot tell unset from empty.
std::string Variable(TRunContext& run, std::string_view name) { return run.Store().Find(name).value_or(""); }

bool AllUsers(TRunContext& run) { return IsTrue(Variable(run, "ALLUSERS")); }

TRegistryRoot RegistrationRoot(TRunContext& run, TSetupSystem& setup) {
  // Only a per-user run on an NT-family system registers under CurrentUser; ALLUSERS or any other
  // system family gives LocalMachine.
  return AllUsers(run) || !setup.facts.IsNtFamily() ? TRegistryRoot::LocalMachine : TRegistryRoot::CurrentUser;
}

// When the script line names no variable, the result word is dropped.
void StoreResultWord(TRunContext& run, std::string_view line, std::string_view word) {
  const std::string_view name = NamedVariable(line);
  if (!name.empty()) run.StoreResult(name, word);
}

// The order sets precedence: a cancel request outranks a failure, and a failure outranks a needed
// reboot, so a cancelled job that also failed reports Cancelled.
TJobResult ResultOf(const TMSIJob& job) {
  if (job.cancelRequest) return TJobResult::Cancelled;
  if (job.failed) return TJobResult::Failed;
  return job.rebootNeeded ? TJobResult::RestartNeeded : TJobResult::Completed;
}

// The current folder is the work folder while the installer runs, and
// restored however the wait ends.
class TCurrentFolderScope {
public:
  TCurrentFolderScope(TInstallerSystem& system, const std::string& folder)
      : system_(system), previous_(system.CurrentFolder()) {
    // An empty folder leaves the current folder as it is; the destructor still restores the saved
    // one.
    if (!folder.empty()) system_.SetCurrentFolder(folder);
  }
  // Runs on every way out of RunJob, including the early return when the worker cannot be started.
  ~TCurrentFolderScope() { system_.SetCurrentFolder(previous_); }
  TCurrentFolderScope(const TCurrentFolderScope&) = delete;
  TCurrentFolderScope& operator=(const TCurrentFolderScope&) = delete;

private:
  TInstallerSystem& system_;
  const std::string previous_;
};

// Should the run end while the installer works (a script error in the wait
// loop), the installer is told to stop before the thread is waited for.
class TCancelOnExit {
public:
  explicit TCancelOnExit(TMSIJob& job) : job_(job) {}
  // RunJob declares this after the thread, so it is destroyed first and the cancel request is set
  // before the thread's own destructor runs.
  ~TCancelOnExit() {
    if (!job_.done) job_.cancelRequest = true;
  }
  TCancelOnExit(const TCancelOnExit&) = delete;
  TCancelOnExit& operator=(const TCancelOnExit&) = delete;

private:
  TMSIJob& job_;
};

}  // namespace

void TApplyCommands::Register(TCommandTable& table) {
  // The handlers capture this, so this object must outlive the table.
  table.Register(TCommand::ApplyChanges, [this](TRunContext& run) { ApplyChanges(run); });
  table.Register(TCommand::ApplyPatch, [this](TRunContext& run) { ApplyPatch(run); });
}

// The cached setup folder given by /p= wins. Otherwise the folder comes from the UninstallString
// under the uninstall key plus TITLE, read in the registration root, and is returned with a
// trailing backslash. An empty string means there is no such entry.
std::string TApplyCommands::SourceFolder(TRunContext& run) {
  // /p= points at the cached setup when the uninstall entry cannot.
  const std::string& cached = run.Engine().options.cachedSetupFolder;
  if (!cached.empty()) return WithTrailingBackslash(cached);
  const std::string key = std::string(kUninstallKey) + Variable(run, "TITLE");
  const TRegistryRoot root = RegistrationRoot(run, services_.setup);
  const std::optional<std::string> uninstall =
      ReadRegistryString(services_.setup.registry, {root, key}, "UninstallString");
  if (!uninstall) return "";
  return WithTrailingBackslash(FolderPart(UnquotedProgram(*uninstall)));
}

// The marker file is named after the product code. When it is present in the checked folder, or
// the command may not ask for a folder, the data folder is returned as it stands, possibly empty.
// Asking needs MAINTENANCE or a patch, a layout other than 2, and either a patch or an install.
std::optional<std::string> TApplyCommands::LocateSources(TRunContext& run, bool patch, bool install) {
  const TContainerSections& sections = run.Container().Sections();
  const std::string marker = sections.productCode;
  const std::string source = SourceFolder(run);
  std::string data = Variable(run, "DATADIR");
  const std::string& checked = sections.mediaLayout == kMediaLayoutMarker ? source : data;
  const bool missing = !services_.setup.files.FileExists(checked + marker);
  const bool mayLocate = (IsTrue(Variable(run, "MAINTENANCE")) || patch) &&
                         sections.mediaLayout != kMediaLayoutOnDemand && (patch || install);
  // This comes after the marker check, so a patch is checked against DATADIR (source under layout
  // 3) but installs from the source folder.
  if (patch) data = source;
  if (!missing || !mayLocate) return data;
  const std::string prompt = run.Engine().messages.Text(TMessage::LocateSetupSources);
  // A silent run never enters the loop, so missing sources end with nothing.
  while (!run.Silent()) {
    const std::optional<std::string> chosen = services_.prompt.Browse(run.State().progressWindow, prompt);
    if (!chosen) break;
    const std::string folder = WithTrailingBackslash(*chosen);
    if (services_.setup.files.FileExists(folder + marker)) return folder;
    if (services_.setup.files.FileExists(folder + "data\\" + marker)) return folder + "data\\";
  }
  return std::nullopt;
}

bool TApplyCommands::FetchOnDemandMedia(TRunContext& run) {
  // Only layout 2 fetches anything; a false result from the fetch means the run is ending.
  return run.Container().Sections().mediaLayout != kMediaLayoutOnDemand ||
         FetchMediaOrEndRun(run, services_.media, kOfflineMediaFolder);
}

// resultLine is the script line whose named variable receives the result word: 2 for "Apply
// Changes", 1 for "Apply Patch".
std::optional<std::string> TApplyCommands::PrepareRun(TRunContext& run, bool patch, bool install,
                                                      std::size_t resultLine) {
  const std::optional<std::string> dataFolder = LocateSources(run, patch, install);
  if (!dataFolder) {
    run.StoreResult("LASTERROR", run.Engine().messages.Text(TMessage::SetupSourcesNotFound));
    // Missing sources store CANCEL; a failed media fetch returns nothing below without storing any
    // result word.
    StoreResultWord(run, run.Line(resultLine), ResultWord(TJobResult::Cancelled));
    return std::nullopt;
  }
  if (!FetchOnDemandMedia(run)) return std::nullopt;
  // Reached only once the sources are located and the media is in place.
  run.Engine().deferred.Record("MSINTEMP", services_.system.TemporaryFolder());
  return dataFolder;
}

void TApplyCommands::StoreOutcome(TRunContext& run, std::size_t resultLine, const TJobOutcome& outcome) {
  // An empty error text leaves any earlier LASTERROR as it was.
  if (!outcome.errorText.empty()) run.StoreResult("LASTERROR", outcome.errorText);
  StoreResultWord(run, run.Line(resultLine), ResultWord(outcome.result));
  // REBOOTCOMPUTER is only ever set to TRUE here, never cleared.
  if (outcome.result == TJobResult::RestartNeeded) run.StoreResult("REBOOTCOMPUTER", "TRUE");
}

void TApplyCommands::ApplyChanges(TRunContext& run) {
  const bool install = IsTrue(run.SubstitutedLine(3));
  const bool uninstall = IsTrue(run.SubstitutedLine(4));
  const std::optional<std::string> dataFolder = PrepareRun(run, false, install, 2);
  if (!dataFolder) return;

  TPackagePreparation preparation;
  const std::string language = Variable(run, "LANGUAGE");
  if (!language.empty()) {
    // The language identifier goes to the package queue in decimal, and preparation is flagged so
    // that package preparation applies it.
    run.Engine().deferred.packageQueue.emplace_back("ProductLanguage", services_.languageIdentifier(language));
    preparation.languageActive = true;
  }
  if (services_.instance.NewInstanceRequested()) {
    preparation.newInstance = TNewInstanceCodes{Variable(run, "REVISIONCODE"), Variable(run, "PRODUCTCODE")};
  }
  TInstallerJobRequest request;
  request.operation = OperationOf(install, uninstall);
  request.packagePath = run.PackagePath();
  request.dataFolder = *dataFolder;
  // The preparation is copied into the callable, but run is captured by reference; this is safe
  // only because RunJob waits for the worker that calls it.
  const TJobOutcome outcome = RunJob(run, std::move(request), [this, &run, preparation] {
    return PreparePackageDatabase(services_.installer, run.PackagePath(), run.Engine().deferred, preparation);
  });
  // A job that prepared no package keeps the earlier one. The data folder, though, is overwritten
  // after every job, failed ones included.
  if (outcome.preparedPackage) preparedPackage_ = outcome.preparedPackage;
  installedDataFolder_ = outcome.dataFolder;
  StoreOutcome(run, 2, outcome);
  // Failed and Cancelled jobs skip registration.
  if (outcome.result == TJobResult::Completed || outcome.result == TJobResult::RestartNeeded) {
    RegisterProduct(run, install, uninstall);
  }
}

void TApplyCommands::ApplyPatch(TRunContext& run) {
  const std::optional<std::string> dataFolder = PrepareRun(run, true, false, 1);
  if (!dataFolder) return;
  TInstallerJobRequest request;
  request.operation = TInstallerOperation::Patch;
  // A patch has no install flag and no package preparation; its package path is derived from the
  // run's package path.
  request.packagePath = PatchPathOf(run.PackagePath());
  request.dataFolder = *dataFolder;
  StoreOutcome(run, 1, RunJob(run, std::move(request), {}));
}

TJobOutcome TApplyCommands::RunJob(TRunContext& run, TInstallerJobRequest request,
                                   std::function<std::optional<std::string>()> preparePackage) {
  const bool patch = request.operation == TInstallerOperation::Patch;
  // A patch leaves the current folder alone; any other job works in the folder of the package.
  const TCurrentFolderScope folder(services_.system, patch ? "" : std::string(FolderPart(run.PackagePath())));
  TMSIJob job;
  request.variables = run.Store().Variables();
  // This pointer points into the run's store, so the store must stay alive until the worker is
  // done, which the wait below ensures.
  request.letterCase = &run.Store().LetterCase();
  request.properties = run.Engine().deferred.recordedProperties;
  request.productCode = Variable(run, "PRODUCTCODE");
  request.logPath = run.State().logPath;
  job.request = std::move(request);
  job.context.owner = run.State().progressWindow;
  job.logHeader = {run.Caption(), run.Host().system.CurrentDate() + " " + run.Host().system.CurrentTime()};
  job.preparePackage = std::move(preparePackage);
  // A cancel that came before the job is a cancel before the installer.
  job.cancelRequest = run.Engine().flags.cancel.load();
  TProgressState& progress = run.Engine().progress;
  // Resets the shared progress before the worker starts reporting into it.
  progress.Set("", 0, 0, -1);

  TMSIThread worker(
      job, {services_.installer, services_.system, services_.boxes, run.Engine().messages, progress, handlerProgress_},
      [this, owner = job.context.owner] { services_.workers.Wake(owner); });
  {
    // The busy scope covers both the start and the wait, and it has closed before the outcome is
    // built.
    const TBusyScope busy(run.Engine().flags);
    std::unique_ptr<TWorkerThread> thread;
    try {
      thread = services_.workers.Start([&worker] { worker.Execute(); });
    } catch (const std::exception& error) {
      // A worker that never started gives Failed with the exception's text; no cancel guard exists
      // yet, because the job never ran.
      return {.result = TJobResult::Failed, .errorText = error.what()};
    }
    const TCancelOnExit cancelOnExit(job);
    // Waits until the job reports done. On each wake it copies the engine's cancel flag into the
    // job, so a cancel during the run reaches the installer.
    WaitUntilWorkerDone(
        run, *thread, [&job] { return job.done.load(); }, {},
        [&run, &job] {
          if (run.Engine().flags.cancel) job.cancelRequest = true;
        });
  }
  // Built only after the inner scope has closed, so the wait is over and the job's fields are
  // final.
  return {ResultOf(job), job.errorText, job.preparedPackage, job.folders.dataFolder};
}

void TApplyCommands::RegisterProduct(TRunContext& run, bool install, bool uninstall) {
  const TContainerSections& sections = run.Container().Sections();
  const TSupportInfo& support = sections.support;
  TRegistrationFacts facts;
  facts.install = install;
  facts.uninstall = uninstall;
  // Registration combines the run's variables, the container's support section, and the package
  // and data folder kept from the last "Apply Changes" job.
  facts.maintenanceFolder = services_.instance.MaintenanceFolder(run);
  facts.root = RegistrationRoot(run, services_.setup);
  facts.enginePath = run.Host().system.EnginePath();
  facts.preparedPackage = preparedPackage_;
  facts.onDemandMedia = sections.mediaLayout == kMediaLayoutOnDemand;
  facts.productCode = Variable(run, "PRODUCTCODE");
  facts.revisionCode = Variable(run, "REVISIONCODE");
  facts.title = Variable(run, "TITLE");
  facts.support = {support.publisher, support.contact, support.helpLink, support.updateInfoLink, support.comments};
  std::array<std::string, 3> selectionVariables;
  for (std::size_t i = 0; i < kSelectionVariables.size(); ++i) {
    selectionVariables[i] = Variable(run, kSelectionVariables[i]);
  }
  // Uses the data folder exactly as the last job gave it to the installer.
  facts.selections = FormatSelections(services_.features, selectionVariables, installedDataFolder_);
  facts.properties = run.Engine().deferred.recordedProperties;
  facts.language = Variable(run, "LANGUAGE");
  // The registration is planned from the facts first and then carried out, with the engine's file
  // name passed alongside.
  CarryOutRegistration(PlanRegistration(facts), services_.registration, std::string(FileNamePart(facts.enginePath)));
}

}  // namespace corvane
