// Every command of the script language, one row each: its name, the
// subsystem that runs it, what the validator checks on its line, whether
// reaching it runs it or only records it for the installer, and whether this
// engine runs it yet. The validator's rules, the deferred list, the handlers'
// registrations and the authoring tool's checks all take the names from here.
//
// Adding a command: its identifier in TCommand, its row in kCommandCatalogue
// (same position), and a handler registered under the identifier.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace corvane {

enum class TCommand : std::uint8_t {
  WebMediaBlock,
  GoToLabel,
  Label,
  If,
  ElseIf,
  Else,
  End,
  WizardLoop,
  MessageBox,
  TerminateInstall,
  TerminateWithExitCode,
  RebootComputer,
  RebootAndResume,
  Comment,
  Ignore,
  SetVariable,
  WriteRegistry,
  CreateFileType,
  AdvertisedFileType,
  CreateFolder,
  CreateShortcut,
  AdvertisedShortcut,
  CopyMoveLocalFiles,
  DeleteFiles,
  EditIniFile,
  SetEnvironment,
  InstallFiles,
  InstallAssembly,
  ControlService,
  CreateOdbcDsn,
  InstallOdbcDriver,
  InstallService,
  GetSystemSettings,
  GetFolderLocation,
  ReadRegistry,
  CheckRegistry,
  DeleteRegistry,
  GetIniFileSettings,
  DoesFileFolderExist,
  DeleteFilesRecursive,
  FindAllFiles,
  CheckDiskSpace,
  ReadFromTextFile,
  WriteToTextFile,
  RunProgram,
  RunProgramAs,
  CheckProcess,
  TerminateProgram,
  RegisterLibrary,
  GenerateNativeImages,
  GetEnvironment,
  GetFileVersion,
  CheckFileVersion,
  GetTemporaryFile,
  ConvertPath,
  ConvertCase,
  ReplaceString,
  ExtractPath,
  ParseString,
  Mathematics,
  CreateShare,
  SetAccessControl,
  DeleteShare,
  CheckService,
  GetIisSiteIndex,
  GetIisProperty,
  SetIisProperty,
  CreateIisSite,
  CreateVirtualFolder,
  DeleteIisSite,
  DeleteVirtualFolder,
  ControlIisSite,
  IisAnonymousUser,
  ApplyChanges,
  ApplyPatch,
  TransformInstance,
  IsMsiSetupInstalled,
  Extract7ZipArchive,
  RunLightModeSetup,
  DefineComponent,
  GetComponentState,
  SetComponentState,
  SetComponentSpace,
  SaveFeatureSelections,
  LoadFeatureSelections,
  DisplayDialog,
  HideDialog,
};

enum class TSubsystem : std::uint8_t { ScriptEngine, WizardDialogs, WindowsInstaller, MediaAndArchives, SystemActions };

// What the validator checks on an enabled line of the command.
enum class TValidatorCheck : std::uint8_t {
  None,
  DefineLines,      // defines the variable named by `line`, then by `secondLine` when set
  RequiredResult,   // `line` must not be empty; defines the variable it names
  MediaBlockName,   // line 1 a legal file name; with a name, line 2 (the address) given
  Condition,        // line 1 names a defined variable, line 3 a defined value
  DialogLines,      // line 1 names the dialog; defines line 2; line 4 names a variable
  InPlaceVariable,  // line 1 is the bare name of a defined variable
  KnownLabel,       // line 1 names a label of the script
  DeleteModes,      // line 3 or line 4 true
  InstallTarget,    // line 3, the target folder, not empty
};

// Deferred: reaching the line only records it; the installer makes the change.
enum class TExecution : std::uint8_t { Immediate, Deferred };

struct TCommandInfo {
  TCommand id;
  std::string_view name;  // the display name, compared exactly
  TSubsystem subsystem;
  TExecution execution;
  TValidatorCheck check = TValidatorCheck::None;
  std::uint8_t line = 0;
  std::uint8_t secondLine = 0;
};

namespace catalogue_rows {

using enum TCommand;
using enum TSubsystem;
using enum TExecution;
using enum TValidatorCheck;

inline constexpr std::array kRows = {
    TCommandInfo{WebMediaBlock, "Web Media Block", MediaAndArchives, Immediate, MediaBlockName},
    TCommandInfo{GoToLabel, "GoTo Label", ScriptEngine, Immediate, KnownLabel},
    TCommandInfo{Label, "Label", ScriptEngine, Immediate},
    TCommandInfo{If, "If", ScriptEngine, Immediate, Condition},
    TCommandInfo{ElseIf, "Else If", ScriptEngine, Immediate, Condition},
    TCommandInfo{Else, "Else", ScriptEngine, Immediate},
    TCommandInfo{End, "End", ScriptEngine, Immediate},
    TCommandInfo{WizardLoop, "Wizard Loop", ScriptEngine, Immediate},
    TCommandInfo{MessageBox, "MessageBox", ScriptEngine, Immediate, DefineLines, 5},
    TCommandInfo{TerminateInstall, "Terminate Install", ScriptEngine, Immediate},
    TCommandInfo{TerminateWithExitCode, "Terminate with Exit Code", ScriptEngine, Immediate},
    TCommandInfo{RebootComputer, "Reboot Computer", ScriptEngine, Immediate},
    TCommandInfo{RebootAndResume, "Reboot and Resume", ScriptEngine, Immediate},
    TCommandInfo{Comment, "Comment", ScriptEngine, Immediate},
    TCommandInfo{Ignore, "Ignore", ScriptEngine, Immediate},
    TCommandInfo{SetVariable, "Set Variable", ScriptEngine, Immediate, DefineLines, 1},
    TCommandInfo{WriteRegistry, "Write Registry", SystemActions, Deferred},
    TCommandInfo{CreateFileType, "Create File Type", SystemActions, Deferred},
    TCommandInfo{AdvertisedFileType, "Advertised File Type", SystemActions, Deferred},
    TCommandInfo{CreateFolder, "Create Folder", SystemActions, Deferred},
    TCommandInfo{CreateShortcut, "Create Shortcut", SystemActions, Deferred},
    TCommandInfo{AdvertisedShortcut, "Advertised Shortcut", SystemActions, Deferred},
    TCommandInfo{CopyMoveLocalFiles, "Copy/Move Local Files", SystemActions, Deferred},
    TCommandInfo{DeleteFiles, "Delete Files", SystemActions, Deferred, DeleteModes},
    TCommandInfo{EditIniFile, "Edit INI File", SystemActions, Deferred},
    TCommandInfo{SetEnvironment, "Set Environment", SystemActions, Deferred},
    TCommandInfo{InstallFiles, "Install Files", SystemActions, Deferred, InstallTarget},
    TCommandInfo{InstallAssembly, "Install Assembly", SystemActions, Deferred},
    TCommandInfo{ControlService, "Control Service", SystemActions, Deferred},
    TCommandInfo{CreateOdbcDsn, "Create ODBC DSN", SystemActions, Deferred},
    TCommandInfo{InstallOdbcDriver, "Install ODBC Driver", SystemActions, Deferred},
    TCommandInfo{InstallService, "Install Service", SystemActions, Deferred},
    TCommandInfo{GetSystemSettings, "Get System Settings", SystemActions, Immediate, DefineLines, 1},
    TCommandInfo{GetFolderLocation, "Get Folder Location", SystemActions, Immediate, DefineLines, 1},
    TCommandInfo{ReadRegistry, "Read Registry", SystemActions, Immediate, DefineLines, 1},
    TCommandInfo{CheckRegistry, "Check Registry", SystemActions, Immediate},
    TCommandInfo{DeleteRegistry, "Delete Registry", SystemActions, Immediate},
    TCommandInfo{GetIniFileSettings, "Get INI File Settings", SystemActions, Immediate, DefineLines, 1},
    TCommandInfo{DoesFileFolderExist, "Does File/Folder Exist", SystemActions, Immediate, DefineLines, 1},
    TCommandInfo{DeleteFilesRecursive, "Delete Files Recursive", SystemActions, Immediate},
    TCommandInfo{FindAllFiles, "Find All Files", SystemActions, Immediate, RequiredResult, 4},
    TCommandInfo{CheckDiskSpace, "Check Disk Space", SystemActions, Immediate, RequiredResult, 1},
    TCommandInfo{ReadFromTextFile, "Read from Text File", SystemActions, Immediate, DefineLines, 2, 3},
    TCommandInfo{WriteToTextFile, "Write to Text File", SystemActions, Immediate},
    TCommandInfo{RunProgram, "Run Program", SystemActions, Immediate, DefineLines, 5},
    TCommandInfo{RunProgramAs, "Run Program As", SystemActions, Immediate, DefineLines, 8},
    TCommandInfo{CheckProcess, "Check Process", SystemActions, Immediate, DefineLines, 2},
    TCommandInfo{TerminateProgram, "Terminate Program", SystemActions, Immediate},
    TCommandInfo{RegisterLibrary, "Register Library", SystemActions, Immediate, DefineLines, 3},
    TCommandInfo{GenerateNativeImages, "Generate Native Images", SystemActions, Immediate},
    TCommandInfo{GetEnvironment, "Get Environment", SystemActions, Immediate, DefineLines, 2},
    TCommandInfo{GetFileVersion, "Get File Version", SystemActions, Immediate, DefineLines, 2},
    TCommandInfo{CheckFileVersion, "Check File Version", SystemActions, Immediate, DefineLines, 1},
    TCommandInfo{GetTemporaryFile, "Get Temporary File", SystemActions, Immediate, DefineLines, 1},
    TCommandInfo{ConvertPath, "Convert Path", SystemActions, Immediate, InPlaceVariable},
    TCommandInfo{ConvertCase, "Convert Case", SystemActions, Immediate, InPlaceVariable},
    TCommandInfo{ReplaceString, "Replace String", SystemActions, Immediate, InPlaceVariable},
    TCommandInfo{ExtractPath, "Extract Path", SystemActions, Immediate, InPlaceVariable},
    TCommandInfo{ParseString, "Parse String", SystemActions, Immediate, DefineLines, 3, 4},
    TCommandInfo{Mathematics, "Mathematics", SystemActions, Immediate, DefineLines, 4},
    TCommandInfo{CreateShare, "Create Share", SystemActions, Immediate},
    TCommandInfo{SetAccessControl, "Set Access Control", SystemActions, Immediate},
    TCommandInfo{DeleteShare, "Delete Share", SystemActions, Immediate},
    TCommandInfo{CheckService, "Check Service", SystemActions, Immediate, DefineLines, 3},
    TCommandInfo{GetIisSiteIndex, "Get IIS Site Index", SystemActions, Immediate, DefineLines, 2},
    TCommandInfo{GetIisProperty, "Get IIS Property", SystemActions, Immediate, DefineLines, 6},
    TCommandInfo{SetIisProperty, "Set IIS Property", SystemActions, Immediate},
    TCommandInfo{CreateIisSite, "Create IIS Site", SystemActions, Immediate},
    TCommandInfo{CreateVirtualFolder, "Create Virtual Folder", SystemActions, Immediate},
    TCommandInfo{DeleteIisSite, "Delete IIS Site", SystemActions, Immediate},
    TCommandInfo{DeleteVirtualFolder, "Delete Virtual Folder", SystemActions, Immediate},
    TCommandInfo{ControlIisSite, "Control IIS Site", SystemActions, Immediate},
    TCommandInfo{IisAnonymousUser, "IIS Anonymous User", SystemActions, Immediate, DefineLines, 1},
    TCommandInfo{ApplyChanges, "Apply Changes", WindowsInstaller, Immediate, DefineLines, 2},
    TCommandInfo{ApplyPatch, "Apply Patch", WindowsInstaller, Immediate, DefineLines, 1},
    TCommandInfo{TransformInstance, "Transform Instance", WindowsInstaller, Immediate},
    TCommandInfo{IsMsiSetupInstalled, "Is MSI Setup Installed", WindowsInstaller, Immediate, RequiredResult, 2},
    TCommandInfo{Extract7ZipArchive, "Extract 7Zip Archive", MediaAndArchives, Immediate, DefineLines, 3},
    TCommandInfo{RunLightModeSetup, "Run Light Mode Setup", MediaAndArchives, Immediate, DefineLines, 2},
    TCommandInfo{DefineComponent, "Define Component", WizardDialogs, Immediate},
    TCommandInfo{GetComponentState, "Get Component State", WizardDialogs, Immediate, DefineLines, 2},
    TCommandInfo{SetComponentState, "Set Component State", WizardDialogs, Immediate},
    TCommandInfo{SetComponentSpace, "Set Component Space", WizardDialogs, Immediate},
    TCommandInfo{SaveFeatureSelections, "Save Feature Selections", WizardDialogs, Immediate},
    TCommandInfo{LoadFeatureSelections, "Load Feature Selections", WizardDialogs, Immediate},
    TCommandInfo{DisplayDialog, "Display Dialog", WizardDialogs, Immediate, DialogLines},
    TCommandInfo{HideDialog, "Hide Dialog", WizardDialogs, Immediate},
};

// Row i describes the command whose identifier has the value i, no name is
// given twice, and a check that works on a line names it.
consteval bool RowsAreConsistent() {
  if (static_cast<std::size_t>(TCommand::HideDialog) + 1 != kRows.size()) {
    return false;
  }
  for (std::size_t i = 0; i < kRows.size(); ++i) {
    const TCommandInfo& row = kRows[i];
    const bool needsLine = row.check == DefineLines || row.check == RequiredResult;
    if (static_cast<std::size_t>(row.id) != i || needsLine != (row.line != 0) ||
        (row.secondLine != 0 && row.check != DefineLines)) {
      return false;
    }
    for (std::size_t j = 0; j < i; ++j) {
      if (kRows[j].name == row.name) {
        return false;
      }
    }
  }
  return true;
}
static_assert(RowsAreConsistent(), "one row per TCommand in its order, unique names, lines where checks need them");

}  // namespace catalogue_rows

inline constexpr const auto& kCommandCatalogue = catalogue_rows::kRows;

constexpr const TCommandInfo& CatalogueRow(TCommand command) {
  return kCommandCatalogue[static_cast<std::size_t>(command)];
}

constexpr std::string_view CommandName(TCommand command) { return CatalogueRow(command).name; }
constexpr bool IsCommand(std::string_view name, TCommand command) { return name == CommandName(command); }

// The row of a command name, compared exactly; nullptr for a name the
// language does not have (a plug-in command, or a misspelling).
constexpr const TCommandInfo* FindCommand(std::string_view name) {
  for (const TCommandInfo& row : kCommandCatalogue) {
    if (row.name == name) {
      return &row;
    }
  }
  return nullptr;
}

}  // namespace corvane
