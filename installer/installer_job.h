// Everything one installer operation will do, worked out as plain data
// before anything touches the system: the folders it names, the property
// transfer file, the command line or the removal's properties, and how its
// outcome reads. TMSIThread carries the plan out; tests and a dry run read it.
#pragma once

#include "core/case_mapping.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "script/variable.h"

namespace corvane {

// Install covers repair: the installed product decides between them.
enum class TInstallerOperation { Install, Advertise, Remove, Patch };

// "Apply Changes" line 3 (install) and line 4 (uninstall).
TInstallerOperation OperationOf(bool install, bool uninstall);

// What the interpreter hands the thread.
struct TInstallerJobRequest {
  TInstallerOperation operation = TInstallerOperation::Install;
  std::string packagePath;              // ".msi", or ".msp" for a patch
  std::vector<TVariable> variables;     // the store, in its order
  std::vector<std::string> properties;  // the recorded property list
  std::string productCode;
  std::string dataFolder;  // for a patch: the source folder
  std::string logPath;     // empty: no log
  // How the store matches variable names; the portable mapping when null.
  const TCaseMapping* letterCase = nullptr;
};

// Folders as the installer is given them: the short form where the system
// has one without a space, else the long form with its quote flag set.
struct TJobFolders {
  std::string msiFolder = {};
  bool msiQuote = false;
  std::string dataFolder = {};
  bool dataQuote = false;
  // The parent of the data folder, with a trailing backslash, without its drive.
  std::string mediaPackageFolder = {};
};

// The short (8.3) form of a path, or nothing when the system gives none.
struct TShortForm {
  std::string path;
  bool quote = false;
};
TShortForm ShortFormOf(const std::string& path, const std::optional<std::string>& shortPath);

std::string MediaPackageFolderOf(std::string_view dataFolder);

// A name among the installer's own properties (letter case ignored): such a
// script variable is never handed to the package.
bool IsReservedPropertyName(std::string_view name);

struct TTransferRecord {
  std::string name;
  std::string value;  // CR LF inside makes several value lines

  bool operator==(const TTransferRecord&) const = default;
};

// The records in file order: the source folders, the recorded properties,
// then the variables that are not reserved names; values of the last two as
// their normalised substitutes against the job's variables.
std::vector<TTransferRecord> TransferRecords(const TInstallerJobRequest& request, const TJobFolders& folders);
// Name line, value lines, "$ex", every line ending in CR LF.
std::string TransferFileText(const std::vector<TTransferRecord>& records);
// The temporary folder + the product code, without extension.
std::string TransferFilePath(std::string_view temporaryFolder, std::string_view productCode);

// What the variables tell the thread: SILENT "TRUE" in any case, TITLE.
struct TJobSettings {
  bool silent = false;
  std::string caption = {};
  // The transferred ALLUSERS exactly "TRUE": only then "ALLUSERS=1".
  bool allUsers = false;
};
TJobSettings JobSettingsOf(const std::vector<TVariable>& variables);

// The product's installed source for a patch, as the source list has it.
std::string SourceListOf(const TJobFolders& folders);

// For install, repair, advertise and patch.
std::string InstallerCommandLine(TInstallerOperation operation, bool productInstalled, const TJobSettings& settings,
                                 const TJobFolders& folders);
// For a removal, set on the open package in this order before "INSTALL".
std::vector<std::pair<std::string, std::string>> RemovalProperties(const TJobSettings& settings,
                                                                   const TJobFolders& folders);

// The installer's results as the job counts them.
enum class TInstallerVerdict { Success, RestartNeeded, Failed };
TInstallerVerdict VerdictOf(unsigned installerResult);

// The system's message for a code made fit for LASTERROR: trailing control
// characters, blanks and periods removed.
std::string TrimmedSystemMessage(std::string_view message);
// The text a failed job reports: its own, else the installer's last error
// message, else the general failure text; a period ending it is dropped
// when it is the only one.
std::string FailureText(std::string errorText, std::string_view lastInstallerMessage, std::string_view generalFailure);

// Result codes of a job and the words scripts see.
enum class TJobResult { Failed = -1, Cancelled = 0, Completed = 1, RestartNeeded = 2 };
std::string_view ResultWord(TJobResult result);

// The installer log's header lines, before the installer's own.
struct TLogHeader {
  std::string caption;
  std::string timestamp;  // short date, a space, long time
};
std::vector<std::string> LogHeaderLines(const TLogHeader& header, const TInstallerJobRequest& request,
                                        const TJobFolders& folders);
// Every line followed by an empty one.
std::string LogHeaderText(const std::vector<std::string>& lines);

}  // namespace corvane
