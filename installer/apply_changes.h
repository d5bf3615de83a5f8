// "Apply Changes" and "Apply Patch": where the script's decisions go to
// Windows Installer. The sources are located, the media fetched, the job
// run on TMSIThread while the interpreter waits, the result word stored, and
// after a successful "Apply Changes" the product registered or unregistered.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "dialogs/feature_model.h"
#include "installer/installer_api.h"
#include "installer/installer_messages.h"
#include "installer/msi_thread.h"
#include "installer/product_instance.h"
#include "installer/registration.h"
#include "script/media_step.h"
#include "script/setup_system.h"
#include "script/worker.h"

namespace corvane {

class TCommandTable;
class TRunContext;

// The folder browser that asks for the original setup sources.
class TSourceFolderPrompt {
public:
  virtual ~TSourceFolderPrompt() = default;
  // The folder chosen, or nothing when the user cancelled.
  virtual std::optional<std::string> Browse(TWindowHandle owner, const std::string& prompt) = 0;
};

// What the commands use for the whole process; it must outlive the table.
struct TApplyServices {
  TInstallerApi& installer;
  TInstallerSystem& system;
  TInstallerMessageBoxes& boxes;
  TWorkerThreads& workers;
  TSetupSystem setup;
  TMediaStep& media;
  TProductInstance& instance;
  TFeatureModel& features;
  TRegistrationSystem& registration;
  TSourceFolderPrompt& prompt;
  // The Windows language identifier of a language name, in decimal.
  std::function<std::string(std::string_view)> languageIdentifier;
};

// What one job gave back to the command.
struct TJobOutcome {
  TJobResult result = TJobResult::Failed;
  std::string errorText = {};
  std::optional<std::string> preparedPackage = {};
  std::string dataFolder = {};  // as the installer was given it
};

class TApplyCommands {
public:
  explicit TApplyCommands(TApplyServices services) : services_(services) {}
  void Register(TCommandTable& table);

  void ApplyChanges(TRunContext& run);
  void ApplyPatch(TRunContext& run);

  // The installer job runner: waits for the thread, passing the cancel flag in.
  TJobOutcome RunJob(TRunContext& run, TInstallerJobRequest request,
                     std::function<std::optional<std::string>()> preparePackage);

private:
  // Sources located, media fetched, MSINTEMP recorded: the data folder to
  // install from, or nothing when the command ends here.
  std::optional<std::string> PrepareRun(TRunContext& run, bool patch, bool install, std::size_t resultLine);
  void StoreOutcome(TRunContext& run, std::size_t resultLine, const TJobOutcome& outcome);
  // The data folder to install from; nothing when the user gave up looking.
  std::optional<std::string> LocateSources(TRunContext& run, bool patch, bool install);
  // False when the run ends because the media could not be fetched.
  bool FetchOnDemandMedia(TRunContext& run);
  void RegisterProduct(TRunContext& run, bool install, bool uninstall);
  std::string SourceFolder(TRunContext& run);

  TApplyServices services_;
  // The installer's bar, kept between operations.
  THandlerProgress handlerProgress_;
  // The package that carries this run's new identity codes, once prepared.
  std::optional<std::string> preparedPackage_;
  std::string installedDataFolder_;
};

}  // namespace corvane
