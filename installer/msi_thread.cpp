/*
 * Runs one Windows Installer operation on a worker thread and reports the outcome through the
 * shared TMSIJob. Execute wraps Run so that any exception becomes a failed job, builds the final
 * error text, then sets done and calls the wake callback. Run prepares the folders, writes the
 * property transfer file and may prepare the package. RunInstaller then enables the log, routes
 * installer messages to the handler and dispatches to removal, patch or install. Scope objects
 * hold the transfer file and the handler registration, so both are undone on every exit path,
 * exceptions included.
 */
#include "installer/msi_thread.h"

#include <exception>
#include <utility>

#include "core/path_text.h"
#include "core/message_table.h"

namespace corvane {
namespace {

// Progress caption, set once the transfer file has been written.
constexpr std::string_view kInstallerProgressText = "Windows Installer";

// The property transfer file holds every variable, passwords too: it must
// not outlast the job, however the job ends.
class TTransferFile {
public:
  TTransferFile(TInstallerSystem& system, std::string path) : system_(system), path_(std::move(path)) {}
  // Runs on every exit from Run, returns and exceptions alike, but removes the file only when this
  // object's own Create succeeded.
  ~TTransferFile() {
    if (created_) system_.RemoveFile(path_);
  }
  TTransferFile(const TTransferFile&) = delete;
  TTransferFile& operator=(const TTransferFile&) = delete;

  // Returns 0 or the system error code; any nonzero result leaves created_ false.
  unsigned Create(std::string_view content) {
    // A file left by a run that died cannot be trusted: it goes first.
    system_.RemoveFile(path_);
    // CreatePrivateFile only makes a new file, so the removal above also keeps a stale file from
    // blocking this call.
    const unsigned error = system_.CreatePrivateFile(path_, content);
    created_ = error == 0;
    return error;
  }

private:
  TInstallerSystem& system_;
  const std::string path_;
  bool created_ = false;
};

// The handler is the installer's only while this lives.
class TExternalUiScope {
public:
  TExternalUiScope(TInstallerApi& installer, TInstallerUiHandler handler) : installer_(installer) {
    // kMessageFilterAllButFilesInUse selects which message types reach the handler.
    installer_.SetExternalUI(std::move(handler), kMessageFilterAllButFilesInUse);
  }
  // Unregistering here keeps the installer from calling a handler that refers to objects local to
  // RunInstaller after they are gone.
  ~TExternalUiScope() {
    try {
      installer_.SetExternalUI(nullptr, 0);
    } catch (...) {
      // Bound already when the handler was registered.
    }
  }
  TExternalUiScope(const TExternalUiScope&) = delete;
  TExternalUiScope& operator=(const TExternalUiScope&) = delete;

private:
  TInstallerApi& installer_;
};

TShortForm ShortFormIn(TInstallerSystem& system, const std::string& path) {
  // ShortFormOf combines the path with its 8.3 form, or with nothing when the system has none, and
  // decides the path and quote kept.
  return ShortFormOf(path, system.ShortPath(path));
}

}  // namespace

std::string ErrorTextOf(TInstallerSystem& system, unsigned code) {
  return TrimmedSystemMessage(system.SystemMessage(code));
}

// The package folder is always shortened, but the data folder only when it exists after the create
// attempt. For a patch nothing is created, so a missing data folder stays in its long form with a
// default quote. mediaPackageFolder derives from whichever form was kept.
TJobFolders PrepareJobFolders(const TInstallerJobRequest& request, TInstallerSystem& system) {
  TJobFolders folders;
  const TShortForm msi = ShortFormIn(system, std::string(FolderPart(request.packagePath)));
  folders.msiFolder = msi.path;
  folders.msiQuote = msi.quote;
  folders.dataFolder = request.dataFolder;
  if (request.operation != TInstallerOperation::Patch) system.CreateFolders(request.dataFolder);
  if (system.FolderExists(request.dataFolder)) {
    const TShortForm data = ShortFormIn(system, request.dataFolder);
    folders.dataFolder = data.path;
    folders.dataQuote = data.quote;
  }
  folders.mediaPackageFolder = MediaPackageFolderOf(folders.dataFolder);
  return folders;
}

// job must outlive this object; services is a struct of references, so the services themselves
// must outlive it too.
TMSIThread::TMSIThread(TMSIJob& job, TMSIServices services, std::function<void()> wake)
    : job_(job), services_(services), wake_(std::move(wake)) {}

void TMSIThread::Execute() noexcept {
  try {
    Run();
  } catch (const std::exception& error) {
    // A missing msi.dll or function of it.
    job_.failed = true;
    // Keeps the exception's text; other exceptions leave errorText as it was, possibly empty.
    job_.errorText = error.what();
  } catch (...) {
    job_.failed = true;
  }
  // Covers failures that Run set without throwing as well. FailureText combines the error so far,
  // the installer's last message and the general setup-failure text.
  if (job_.failed) {
    job_.errorText =
        FailureText(job_.errorText, job_.lastInstallerMessage, services_.messages.Text(TMessage::GeneralSetupFailure));
  }
  // Set after every other job field is written. The default sequentially consistent atomic store
  // lets a reader that sees done read those fields.
  job_.done = true;
  if (wake_) wake_();
}

void TMSIThread::Run() {
  const TInstallerJobRequest& request = job_.request;
  TInstallerSystem& system = services_.system;
  // The folders must come first, because the transfer records are built from them.
  job_.folders = PrepareJobFolders(request, system);
  services_.progress.Set("", 0, 100, 0);

  const TJobSettings settings = JobSettingsOf(request.variables);
  TTransferFile transfer(system, TransferFilePath(system.TemporaryFolder(), request.productCode));
  // On failure nothing was created, so the TTransferFile destructor removes nothing.
  if (const unsigned error = transfer.Create(TransferFileText(TransferRecords(request, job_.folders)))) {
    job_.failed = true;
    job_.errorText = ErrorTextOf(system, error);
    return;
  }
  services_.progress.Set(kInstallerProgressText, 0, 100, 100);

  // preparePackage returns a path only when it wrote new identity codes.
  if (request.operation != TInstallerOperation::Patch && job_.preparePackage) {
    job_.preparedPackage = job_.preparePackage();
  }
  // Queried after preparation; the result feeds the install and patch command lines.
  productInstalled_ = services_.installer.QueryProductState(request.productCode) == kInstallStateDefault;
  // The cancel flag is checked only here; after this point cancellation reaches the installer
  // through the progress reporter.
  if (job_.cancelRequest) return;
  // The transfer file still exists during the installer run and is removed when Run returns.
  RunInstaller(settings);
}

void TMSIThread::EnableLog() {
  const std::string& log = job_.request.logPath;
  // An empty log path means no header and no installer logging.
  if (log.empty()) return;
  services_.system.CreateFolders(std::string(FolderPart(log)));
  // The header replaces the file first, and the installer then appends to it, flushing each line.
  services_.system.WriteLogHeader(log, LogHeaderText(LogHeaderLines(job_.logHeader, job_.request, job_.folders)));
  services_.installer.EnableLog(kLogModeAllButFilesInUse, log, kLogAppendAndFlushEachLine);
}

void TMSIThread::RunInstaller(const TJobSettings& settings) {
  EnableLog();
  // A copy, so the caption and silent flag taken from the settings do not change the job's
  // context.
  TMessageContext context = job_.context;
  context.caption = settings.caption;
  context.silent = settings.silent;
  TProgressReporter reporter(services_.progress, job_.cancelRequest);
  TInstallerMessageHandler handler(services_.handlerProgress, services_.boxes, services_.messages, context, &reporter,
                                   job_.lastInstallerMessage);
  services_.installer.SetInternalUI(kUiLevelNoneSourceResOnly);
  // The lambda captures handler by reference. ui is declared after handler, so it is destroyed
  // first, and the handler is unregistered while it still exists.
  const TExternalUiScope ui(services_.installer, [&handler](std::uint32_t type, std::string_view message) {
    return handler.Handle(type, message);
  });

  const TInstallerOperation operation = job_.request.operation;
  unsigned result = 0;
  // Any non-success result fails a removal; Remove has already set the reboot flag.
  if (operation == TInstallerOperation::Remove) {
    result = Remove(settings);
    if (result != kInstallerSuccess) {
      job_.failed = true;
      job_.errorText = ErrorTextOf(services_.system, result);
    }
    return;
  }
  // The install command line is stored in the job as it is passed, so the log and tests see
  // exactly what was run.
  result = operation == TInstallerOperation::Patch
               ? Patch(settings)
               : services_.installer.InstallProduct(
                     job_.request.packagePath,
                     job_.commandLine = InstallerCommandLine(operation, productInstalled_, settings, job_.folders));
  // A restart request is recorded as a reboot, not as a failure.
  switch (VerdictOf(result)) {
    case TInstallerVerdict::Success:
      break;
    case TInstallerVerdict::RestartNeeded:
      job_.rebootNeeded = true;
      break;
    case TInstallerVerdict::Failed:
      job_.failed = true;
      job_.errorText = ErrorTextOf(services_.system, result);
      break;
  }
}

unsigned TMSIThread::Patch(const TJobSettings& settings) {
  TInstallerApi& installer = services_.installer;
  job_.commandLine = InstallerCommandLine(TInstallerOperation::Patch, productInstalled_, settings, job_.folders);
  const std::string& source = job_.folders.dataFolder;
  // The data folder is registered as a source once with an empty user name and once for the
  // current user, before the patch is applied.
  installer.SourceListAddSource(job_.request.productCode, "", source);
  installer.SourceListAddSource(job_.request.productCode, services_.system.CurrentUserName(), source);
  return installer.ApplyPatch(job_.request.packagePath, job_.commandLine);
}

unsigned TMSIThread::Remove(const TJobSettings& settings) {
  TInstallerApi& installer = services_.installer;
  TInstallerReply<TInstallerHandle> package = installer.OpenPackage(job_.request.packagePath);
  // When the package cannot be opened, its open result is returned as the operation's result.
  if (!package.Succeeded()) return package.result;
  const TInstallerHandleValue handle = package.value.Get();
  for (const auto& [name, value] : RemovalProperties(settings, job_.folders))
    installer.SetProperty(handle, name, value);
  // Reboot flags are read only after a successful INSTALL action, while the handle is still open.
  const unsigned result = installer.DoAction(handle, "INSTALL");
  if (result == kInstallerSuccess) {
    job_.rebootNeeded =
        installer.GetMode(handle, TRunMode::RebootAtEnd) || installer.GetMode(handle, TRunMode::RebootNow);
  }
  return result;
}

}  // namespace corvane
