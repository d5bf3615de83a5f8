/*
 * Carries the engine from process start to its exit code. Run gathers the launch facts, loads the
 * message file, parses the command line and shows the preparation windows. RunFromContainer finds
 * the script container appended to the engine, claims a work folder, unpacks the setup resource,
 * copies the package, preloads the dialogs and hands over to the script. shownWindows_ mirrors the
 * preparation windows so error boxes can be owned by them, and it is cleared whenever they are
 * destroyed.
 */
#include "launcher/startup_sequence.h"

#include <cstdint>
#include <span>
#include <stdexcept>

#include "core/message_table.h"
#include "core/pe_image.h"
#include "core/script_container.h"
#include "launcher/work_folder.h"
#include "script/command_catalogue.h"

namespace corvane {
namespace {

// Shown when the executable was started without a script; deliberately not
// translatable, it is meant for the people who build setups.
constexpr const char* kNoContainerText = "For internal use only";

// The view aliases the string's bytes and holds only while that string lives unchanged.
std::span<const std::uint8_t> BytesOf(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Copies over an existing file and clears the copy's attributes; failures are ignored.
void CopyAsNormalFile(TFileSystem& files, const std::string& from, const std::string& to) {
  if (files.Copy(from, to)) files.ClearAttributes(to);
}

}  // namespace

std::string FolderOf(const std::string& path) {
  auto slash = path.find_last_of("\\/");
  // Keeps the separator: "C:\a\setup.exe" gives "C:\a\", and a path with neither slash gives an
  // empty folder.
  return slash == std::string::npos ? std::string{} : path.substr(0, slash + 1);
}

std::string BaseNameOf(const std::string& path) {
  std::string name = path.substr(FolderOf(path).size());
  auto dot = name.find_last_of('.');
  // Only the last dot is cut: "setup.tar.exe" gives "setup.tar", and a name without a dot is kept
  // whole.
  return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string TStartupSequence::Caption() const { return WizardCaption(parts_.messages, "", false); }

bool CommonControlsTooOld(const std::optional<TFileVersion>& version) {
  return version && version->major == 4 && version->minor < 72;
}

void TStartupSequence::Fail(TMessage message, bool owned, const std::string& detail) {
  // A silent run shows no error box; only the exit code reports the failure.
  if (facts_.commandLine.silent) return;
  ShowError(parts_.messages.Text(message) + detail, owned);
}

void TStartupSequence::ShowError(const std::string& text, bool owned) {
  // The owner is 0 when the box is not owned or no preparation window is shown.
  const TWindowHandle owner = owned && shownWindows_ ? shownWindows_->Window() : 0;
  parts_.messageBox.Show(owner, Caption(), text, kErrorBox);
}

void TStartupSequence::LoadMessageFile() {
  // Read from the file rather than through a temporary copy: two setups
  // starting together cannot trip over each other's lang.loc.
  auto library = parts_.files.ReadWholeFile(facts_.engineFolder + "kel.dll");
  if (!library) return;
  auto appended = AppendedData(BytesOf(*library));
  // Without kel.dll or data appended to it, the built-in messages stay in force.
  if (appended && !appended->empty()) parts_.messages.LoadMessageFile(*appended);
}

int TStartupSequence::Run() {
  TStartupHost& host = parts_.host;
  TFileSystem& files = parts_.files;
  facts_.engineVersion = parts_.facts.EngineVersion();
  host.RestrictToFirstProcessor();
  facts_.enginePath = parts_.facts.EnginePath();
  facts_.engineFolder = FolderOf(facts_.enginePath);
  facts_.baseName = BaseNameOf(facts_.enginePath);
  facts_.temporaryFolder = files.TemporaryFolder();
  files.CreateFolder(facts_.temporaryFolder);
  // Runs before any check, so every later error box uses the loaded texts.
  LoadMessageFile();
  facts_.setupResource = facts_.engineFolder + facts_.baseName + ".res";
  facts_.commandLine = ParseCommandLine(host.RawCommandLine());

  // Checked after parsing so /s can silence this error; no window exists yet, so the box is
  // unowned.
  if (CommonControlsTooOld(host.CommonControlsVersion())) {
    Fail(TMessage::CommonControlsTooOld, false);
    return kExitOldCommonControls;
  }

  std::unique_ptr<TPreparationWindows> windows;
  if (!facts_.commandLine.silent) windows = host.ShowPreparation(facts_.engineFolder + "setup.bmp", parts_.messages);
  shownWindows_ = windows.get();

  TOutcome outcome;
  try {
    outcome = RunFromContainer(windows);
  } catch (const std::exception& error) {
    // The windows go first, with shownWindows_ cleared in step, so no box is owned by a destroyed
    // window; the exception text follows the message.
    windows.reset();
    shownWindows_ = nullptr;
    Fail(TMessage::RuntimeErrorInInstall, false, error.what());
    outcome.exitCode = kExitEscapedError;
  }
  windows.reset();
  shownWindows_ = nullptr;
  // An escaped exception leaves workFolderKept false, so a claimed work folder is deleted; an
  // empty workFolder means none was claimed.
  if (!outcome.workFolderKept && !facts_.workFolder.empty()) files.DeleteFolderTree(facts_.workFolder);
  return outcome.exitCode;
}

TStartupSequence::TOutcome TStartupSequence::RunFromContainer(std::unique_ptr<TPreparationWindows>& windows) {
  TStartupHost& host = parts_.host;
  TFileSystem& files = parts_.files;
  auto engine = files.ReadWholeFile(facts_.enginePath);
  if (!engine) throw std::runtime_error("Unable to read " + facts_.enginePath);
  // Parsed from memory: no temporary copy that a second setup could overwrite.
  auto appended = AppendedData(BytesOf(*engine));
  if (!appended || appended->empty()) {
    if (!facts_.commandLine.silent) ShowError(kNoContainerText, true);
    return {kExitNoContainer, true};
  }
  const TScriptContainer container = TScriptContainer::Parse(*appended);
  engine.reset();

  auto workFolder =
      ClaimWorkFolder(facts_.temporaryFolder, [&](const std::string& folder) { return files.CreateFolder(folder); });
  // The exception reaches Run's handler and ends as kExitEscapedError.
  if (!workFolder) throw std::runtime_error("Unable to create a work folder in " + facts_.temporaryFolder);
  facts_.workFolder = *workFolder;

  if (!files.FileExists(facts_.setupResource)) {
    Fail(TMessage::SetupResourceNotFound, true);
    return {kExitNoSetupResource, true};
  }
  if (!host.ExtractArchive(facts_.setupResource, facts_.workFolder)) {
    Fail(TMessage::SetupResourceDamaged, true);
    return {kExitSetupResourceDamaged, true};
  }

  const std::string package = facts_.engineFolder + facts_.baseName + ".msi";
  const std::string patch = facts_.engineFolder + facts_.baseName + ".msp";
  // Either file is enough; packagePath below names the .msi copy even when only the patch exists.
  const bool havePackage = files.FileExists(package), havePatch = files.FileExists(patch);
  if (!havePackage && !havePatch) {
    Fail(TMessage::SetupDatabaseNotFound, true);
    return {kExitNoPackage, true};
  }
  if (havePackage) CopyAsNormalFile(files, package, facts_.workFolder + facts_.baseName + ".msi");
  if (havePatch) CopyAsNormalFile(files, patch, facts_.workFolder + facts_.baseName + ".msp");
  facts_.dataFolder = facts_.engineFolder + "data\\";
  facts_.packagePath = facts_.workFolder + facts_.baseName + ".msi";

  PreloadDialogs(container, windows.get());
  windows.reset();
  shownWindows_ = nullptr;

  // workFolderKept is false, so the work folder is removed after the script.
  return {parts_.runScript(container, facts_), false};
}

void TStartupSequence::PreloadDialogs(const TScriptContainer& container, TPreparationWindows* windows) {
  std::vector<std::size_t> shown;
  for (std::size_t i = 0; i < container.CommandCount(); ++i)
    if (container.Name(i) == CommandName(TCommand::DisplayDialog) && !container.Disabled(i)) shown.push_back(i);
  // The bar runs from 0 to the number of shown dialogs, starts at 1, and takes one step per dialog
  // loaded.
  if (windows) windows->SetProgress(0, static_cast<int>(shown.size()), 1);

  parts_.dialogs.Prepare(facts_.workFolder);
  for (std::size_t index : shown) {
    // Keyed by the command's index as text: for command 7 whose first parameter is "Welcome", the
    // key is "7" and the file is the work folder + "Welcome.dfm".
    parts_.dialogs.Load(std::to_string(index),
                        facts_.workFolder + container.Parameter(container.Guid(index), 1) + ".dfm");
    if (windows) windows->StepProgress();
  }
}

}  // namespace corvane
