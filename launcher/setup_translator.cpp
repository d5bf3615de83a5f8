/*
 * Serves translated script texts for the language held in the LANGUAGE variable. Refresh runs
 * Follow, which compares file stamps with those of the tables in force and calls Load only when
 * something changed. Load reads the key, owner and language files into TTranslationTables and
 * applies the optional shared message file to the engine's message table. While no language is in
 * force the Translate methods return nothing and the startup messages are put back.
 */
#include "launcher/setup_translator.h"

#include <utility>
#include <variant>

#include "script/run_context.h"

namespace corvane {
namespace {

constexpr std::string_view kPhaseInitialization = "Initialization";

// A language name becomes part of a file name; one that reaches into
// another folder or a file's stream names no translation.
bool NamesAFileOfTheFolder(std::string_view language) {
  return language.find_first_of("\\/:") == std::string_view::npos;
}

}  // namespace

TSetupTranslator::TSetupTranslator(TFileSystem& files, TTranslationPlaces places, TMessageTable startupMessages)
    : files_(files), places_(std::move(places)), startupMessages_(std::move(startupMessages)) {}

void TSetupTranslator::Refresh(TRunContext& run) {
  TVariableStore& store = run.Store();
  std::string language = store.Find("LANGUAGE").value_or("");
  // An empty LANGUAGE never touches the files; it only switches translation off.
  active_ = !language.empty() && Follow(language, run.Engine().messages);
  if (!active_) {
    language.clear();
    loaded_.reset();
    UseStartupMessages(run.Engine().messages);
  }
  // LANGUAGE is written back every time, so a language that failed to load reads as empty
  // afterwards.
  store.Define("LANGUAGE", language, kPhaseInitialization);
}

bool TSetupTranslator::Follow(const std::string& language, TMessageTable& messages) {
  if (!NamesAFileOfTheFolder(language)) {
    lastFailure_ = "the language name \"" + language + "\" is not a file name";
    return false;
  }
  // Stamped before reading: a file that changes meanwhile is read again next time.
  TLanguageFiles files = StampsOf(language);
  // Equality covers the language name and all four stamps, so a different language or any file
  // changing, appearing or vanishing forces a reload.
  if (loaded_ == files) {
    return true;
  }
  if (!Load(language, messages)) {
    return false;
  }
  loaded_ = std::move(files);
  return true;
}

std::array<std::string, 4> TSetupTranslator::PathsOf(const std::string& language) const {
  const std::string& folder = places_.workFolder;
  // The order is key, owner, language, shared, as Load unpacks them and as the stamps are stored;
  // for folder "C:\T\kel1\", title "App" and "German" the third is
  // "C:\T\kel1\translations.German".
  return {folder + places_.productTitle + ".mtx", folder + "translations.Map", folder + "translations." + language,
          folder + "shared.translations." + language};
}

TSetupTranslator::TLanguageFiles TSetupTranslator::StampsOf(const std::string& language) {
  TLanguageFiles files{language, {}};
  const std::array<std::string, 4> paths = PathsOf(language);
  for (std::size_t i = 0; i < paths.size(); ++i) {
    files.stamps[i] = files_.Stamp(paths[i]);
  }
  return files;
}

bool TSetupTranslator::Load(const std::string& language, TMessageTable& messages) {
  const auto [keyFile, ownerFile, languageFile, sharedFile] = PathsOf(language);
  const std::optional<std::string> keys = files_.ReadWholeFile(keyFile);
  const std::optional<std::string> owners = files_.ReadWholeFile(ownerFile);
  const std::optional<std::string> texts = files_.ReadWholeFile(languageFile);
  // The first of the three required files that cannot be read names the failure.
  for (const auto& [content, path] : {std::pair{&keys, &keyFile}, {&owners, &ownerFile}, {&texts, &languageFile}}) {
    if (!*content) {
      lastFailure_ = "cannot read " + *path;
      return false;
    }
  }
  auto parsed = TTranslationTables::Parse(*keys, *owners, *texts);
  if (const std::string* reason = std::get_if<std::string>(&parsed)) {
    lastFailure_ = "translations of " + language + " are not parallel: " + *reason;
    return false;
  }
  // tables_ is replaced only after a successful parse; a failed load leaves the old tables, which
  // Refresh then switches off.
  tables_ = std::get<TTranslationTables>(std::move(parsed));
  lastFailure_.clear();

  // The shared message file is optional: without one, the startup table is put back.
  if (const std::optional<std::string> shared = files_.ReadWholeFile(sharedFile)) {
    messages.LoadMessageFile(*shared);
    sharedMessagesInForce_ = true;
  } else {
    UseStartupMessages(messages);
  }
  return true;
}

// A language without a shared message file, or none at all, must not keep
// the messages of the one chosen before it.
void TSetupTranslator::UseStartupMessages(TMessageTable& messages) {
  if (sharedMessagesInForce_) {
    messages = startupMessages_;
    sharedMessagesInForce_ = false;
  }
}

std::optional<std::string> TSetupTranslator::TranslateCommandText(std::string_view text, std::string_view guid,
                                                                  int slot) const {
  if (!active_) {
    return std::nullopt;
  }
  // Once active, a missing entry gives the caller's own text, so nothing means only that no
  // language is in force.
  return tables_.CommandText(guid, slot).value_or(std::string(text));
}

std::optional<std::string> TSetupTranslator::TranslateDialogText(std::string_view owner, std::string_view control,
                                                                 std::string_view designedText) const {
  if (!active_) {
    return std::nullopt;
  }
  return tables_.DialogText(owner, control).value_or(std::string(designedText));
}

}  // namespace corvane
