// Plug-in commands: commands whose names the script lists as plug-ins, run by
// a library's RunTimeExecute on a worker thread (TScriptThread). The library
// gets the whole variable store as comma text and returns the new store; the
// engine replaces the store only after the worker is done, and a failure of
// any kind leaves it as it was.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "core/file_system.h"
#include "core/message_box.h"
#include "script/media_step.h"
#include "script/worker.h"

namespace corvane {

class TCommandTable;

inline constexpr std::string_view kPluginLibraryMissing =
    "Unable to load plug-in library. Please rebuild your project and make sure all required plug-ins are "
    "installed.\r\rAction skipped";

// The progress a plug-in last reported; percent -1: none yet.
struct TPluginProgress {
  std::int32_t percent = -1;
  std::string text;
};

// The record one plug-in command shares with its worker and the library's
// progress callback.
class TPluginCall {
public:
  // wake: called after each progress report, so that the waiting
  // interpreter shows it and passes a cancel on without waiting for the end.
  TPluginCall(std::string libraryPath, std::string exportedStore, std::string parameters, TWindowHandle owner,
              std::string progressText, std::function<void()> wake = {});
  TPluginCall(const TPluginCall&) = delete;
  TPluginCall& operator=(const TPluginCall&) = delete;

  const std::string libraryPath;    // full path
  const std::string exportedStore;  // what the plug-in is handed, and the store kept on failure
  const std::string parameters;
  const TWindowHandle owner;

  // The progress callback, from any thread: false once a cancel is requested.
  bool ReportProgress(std::int32_t percent, std::string_view text);
  TPluginProgress Progress() const;
  void SetCancelRequest(bool cancel) { cancelRequest_ = cancel; }

  // The worker's end: the store the plug-in returned, none when it failed;
  // done is set last.
  void Finish(std::optional<std::string> result) noexcept;
  bool Done() const { return done_.load(); }
  // Read once Done() holds: the store to import, the exported one on failure.
  const std::string& ResultText() const { return result_ ? *result_ : exportedStore; }

private:
  const std::function<void()> wake_;
  mutable std::mutex progressLock_;
  TPluginProgress progress_;
  std::atomic<bool> cancelRequest_ = false;
  std::optional<std::string> result_;
  std::atomic<bool> done_ = false;
};

// Calls a library's RunTimeExecute twice (the length, then the text).
class TPluginLibraries {
public:
  virtual ~TPluginLibraries() = default;
  // On the worker thread. The store text the plug-in returned; none when the
  // library cannot be loaded, lacks the entry, answers -1 or crashes.
  virtual std::optional<std::string> Execute(TPluginCall& call) = 0;
};

// The worker body of one plug-in command.
class TScriptThread {
public:
  TScriptThread(TPluginLibraries& libraries, TPluginCall& call, std::function<void()> wakeApplication);
  void Execute() noexcept;

private:
  TPluginLibraries& libraries_;
  TPluginCall& call_;
  const std::function<void()> wakeApplication_;
};

// Asks the user to point to the original setup sources.
class TSourcesPrompt {
public:
  virtual ~TSourcesPrompt() = default;
  // The folder chosen; none when the user cancelled.
  virtual std::optional<std::string> AskForFolder(TWindowHandle owner, const std::string& text) = 0;
};

// What plug-in commands use for the whole engine process; it must outlive
// the command table they are registered in.
struct TPluginServices {
  TPluginLibraries& libraries;
  TFileSystem& files;
  TWorkerThreads& workers;
  TMediaStep& mediaStep;
  TDataFolder& dataFolder;
  TSourcesPrompt& sourcesPrompt;
  std::string workFolder;  // with a trailing backslash
};

void RegisterPluginCommands(TCommandTable& table, TPluginServices& services);

}  // namespace corvane
