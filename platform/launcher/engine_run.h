// The engine's parts put together for one run of the script.
#pragma once

#include <string>

#include "dialogs/pool/dialog_pool.h"
#include "launcher/launch_facts.h"
#include "launcher/startup_sequence.h"
#include "platform/system/windows_system.h"

namespace corvane {

class TMessageTable;
class TScriptContainer;

// Validates and runs the script; returns the exit code it set.
// The pool holds the script's dialogs, loaded by the start-up.
int RunScript(const TScriptContainer& container, const TLaunchFacts& facts, const TMessageTable& messages,
              TWindowsSystem& system, dialogs::TDialogPool& pool);

// The setup resource into the work folder: every item, with its folders,
// replacing what is there.
bool ExtractSetupResource(const std::string& archive, const std::string& destination);

// Start-up's dialogs go into the run's pool.
class TPoolPreloader : public TDialogPreloader {
public:
  explicit TPoolPreloader(dialogs::TDialogPool& pool) : pool_(pool) {}
  void Prepare(const std::string& workFolder) override { pool_.Create(workFolder); }
  void Load(const std::string& key, const std::string& dialogFile) override { pool_.Load(key, dialogFile); }

private:
  dialogs::TDialogPool& pool_;
};

}  // namespace corvane
