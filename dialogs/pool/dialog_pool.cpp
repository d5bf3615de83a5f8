/*
 * Keeps one dialog instance per key, in the order first loaded, and makes, replaces and frees
 * them. Load reads the dialog file into a model, makes its hidden window, then reads the rules
 * file beside it, all with the dialog file's folder current. Keys are stored upper-cased and
 * looked up without regard to case, and Destroy frees instances in reverse order.
 */
#include "dialogs/pool/dialog_pool.h"

#include <algorithm>

#include "core/path_text.h"
#include "core/text_rules.h"
#include "dialogs/controls/dialog_rules.h"
#include "dialogs/forms/form_stream_reader.h"
#include "script/comma_text.h"

namespace corvane::dialogs {

void TDialogPool::Create(const std::string& dialogFolder) {
  // Frees the old instances before the state is reset, so the new folder starts with an empty
  // pool.
  Destroy();
  state_ = TPoolState{};
  // For example, "C:\Temp\kel1" becomes "C:\Temp\kel1\".
  state_.dialogFolder = WithTrailingBackslash(dialogFolder);
}

std::string TDialogPool::ReadFile(const std::string& path) {
  std::optional<std::string> content = files_.ReadWholeFile(path);
  // The message names the full path, which is how a missing rules file shows up as the ".kelf"
  // path.
  if (!content) throw TDialogError("Cannot open file \"" + path + "\"");
  return std::move(*content);
}

std::unique_ptr<TPoolTemplate> TDialogPool::ReadInstance(const std::string& dialogFile) {
  auto instance = std::make_unique<TPoolTemplate>(TDialogModel(forms::ReadDialogFile(ReadFile(dialogFile))));
  // Hint is written before the window is made, so the new window sees it from the start.
  instance->model.WriteDialogProperty("Hint", FileNamePart(dialogFile));
  instance->window = windows_.Create(instance->model);
  return instance;
}

TWindowHandle TDialogPool::Load(std::string_view key, const std::string& dialogFile) {
  // The scope puts the previous folder back on return or when an error leaves Load.
  const TCurrentFolderScope inDialogFolder(currentFolder_, std::string(FolderPart(dialogFile)));
  const std::string upperKey = UpperCase(key);
  auto entry = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == upperKey; });
  if (entry == entries_.end()) {
    entries_.emplace_back(upperKey, nullptr);
    entry = entries_.end() - 1;
  } else if (entry->second) {
    // The old instance is gone and its pending messages run before the new one is read; if that
    // read throws, the key stays with no instance and Find gives null.
    entry->second.reset();  // hides its window first
    windows_.HandlePendingMessages();
  }
  entry->second = ReadInstance(dialogFile);
  TPoolTemplate& instance = *entry->second;
  // The instance is already stored when the rules file is read, so a missing rules file raises
  // with the new dialog in place.
  instance.rulesText = JoinCommaText(RuleLines(ReadFile(dialogFile + ".kelf")));
  // 0 when the factory made no window.
  return instance.window ? instance.window->Handle() : 0;
}

TPoolTemplate* TDialogPool::Find(std::string_view key) const {
  for (const auto& [storedKey, instance] : entries_) {
    if (EqualIgnoringCase(storedKey, key)) return instance.get();
  }
  return nullptr;
}

void TDialogPool::Destroy() {
  // The latest first: no instance outlives one made before it.
  while (!entries_.empty())
    entries_.pop_back();
  // Clearing the current key and the window handles keeps them from pointing at freed windows.
  state_.currentKey.clear();
  state_.shownWindow = state_.restoredWindow = 0;
}

// The comma text is split back into the rule lines in file order.
void ApplyRules(TPoolTemplate& instance) { ApplyDialogRules(instance.model, SplitCommaText(instance.rulesText)); }

}  // namespace corvane::dialogs
