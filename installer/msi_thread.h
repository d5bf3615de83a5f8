// TMSIThread: one installer operation on a worker thread. It prepares the
// folders and the property transfer file, edits the package, writes the log
// header, routes the installer's messages to the handler and runs the
// install, repair, advertise, patch or removal; the interpreter waits and
// passes the cancel flag in.
#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "installer/installer_api.h"
#include "installer/installer_job.h"
#include "installer/installer_messages.h"

namespace corvane {

class TMessageTable;

// What the installer job needs of the system besides the installer.
class TInstallerSystem {
public:
  virtual ~TInstallerSystem() = default;
  // With a trailing backslash.
  virtual std::string TemporaryFolder() = 0;
  // The 8.3 form; nothing when the system gives none.
  virtual std::optional<std::string> ShortPath(const std::string& path) = 0;
  virtual bool FolderExists(const std::string& folder) = 0;
  // With its missing parents; true when it exists after.
  virtual bool CreateFolders(const std::string& folder) = 0;
  // A new file that only the current user may open, never one that was
  // there: 0, or the system's error code.
  virtual unsigned CreatePrivateFile(const std::string& path, std::string_view content) = 0;
  virtual void RemoveFile(const std::string& path) = 0;
  // The log header, replacing the file: UTF-16LE without a byte order mark
  // on the NT family, the ANSI text on the 9x family.
  virtual void WriteLogHeader(const std::string& path, const std::string& text) = 0;
  // DOMAIN\account of the process.
  virtual std::string CurrentUserName() = 0;
  // The system's message for a Windows error code, as it gives it; empty when none.
  virtual std::string SystemMessage(unsigned code) = 0;
  virtual std::string CurrentFolder() = 0;
  virtual void SetCurrentFolder(const std::string& folder) = 0;
};

// The error text for a code: the system's message, trailing control
// characters, blanks and periods removed.
std::string ErrorTextOf(TInstallerSystem& system, unsigned code);

// One installer job, shared by the interpreter, the thread and the handler.
struct TMSIJob {
  TInstallerJobRequest request;
  TMessageContext context;  // owner window; caption and silent come from the variables
  TLogHeader logHeader;     // caption: the wizard caption
  // Run before every operation but a patch: edits the package, returns the
  // package path when it now carries new identity codes.
  std::function<std::optional<std::string>()> preparePackage;

  std::atomic<bool> cancelRequest = false;
  std::atomic<bool> done = false;
  // Written by the thread before done is set.
  bool failed = false;
  bool rebootNeeded = false;
  std::string errorText;
  std::string lastInstallerMessage;
  std::optional<std::string> preparedPackage;
  // The plan as carried out, for the log and for tests.
  TJobFolders folders;
  std::string commandLine;
};

struct TMSIServices {
  TInstallerApi& installer;
  TInstallerSystem& system;
  TInstallerMessageBoxes& boxes;
  const TMessageTable& messages;
  TProgressState& progress;
  THandlerProgress& handlerProgress;  // kept for the whole process
};

// The folders as step one gives them: the package's folder, and the data
// folder created (or, for a patch, taken when it exists), in short form.
TJobFolders PrepareJobFolders(const TInstallerJobRequest& request, TInstallerSystem& system);

class TMSIThread {
public:
  TMSIThread(TMSIJob& job, TMSIServices services, std::function<void()> wake);
  // Never throws; sets the job's done flag last, then wakes the interpreter.
  void Execute() noexcept;

private:
  void Run();
  void RunInstaller(const TJobSettings& settings);
  void EnableLog();
  unsigned Remove(const TJobSettings& settings);
  unsigned Patch(const TJobSettings& settings);

  TMSIJob& job_;
  TMSIServices services_;
  std::function<void()> wake_;
  bool productInstalled_ = false;
};

}  // namespace corvane
