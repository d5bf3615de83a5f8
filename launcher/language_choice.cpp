/*
 * Picks the setup language for a run. OfferedLanguages turns the work folder's file names into
 * language names, and PreselectedLanguage picks the item the dialog starts on.
 * TSetupLanguageChooser::ChooseLanguage combines both with the container's sections: it asks
 * through TLanguagePrompt, keeps the default language, or in maintenance reads the language
 * recorded in the cache folder. An empty result means no language; nothing means the user
 * cancelled.
 */
#include "launcher/language_choice.h"

#include <algorithm>
#include <utility>

#include "core/text_lines.h"
#include "core/text_rules.h"
#include "launcher/language_codes.h"
#include "script/run_context.h"

namespace corvane {
namespace {

constexpr std::string_view kLanguageFilePrefix = "translations.";

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualIgnoringCase(text.substr(0, prefix.size()), prefix);
}

// The prefix test ignores letter case, but the owner-file and "shared" tests are case-sensitive.
bool IsLanguageFile(const std::string& name) {
  return StartsWithIgnoringCase(name, kLanguageFilePrefix) && name != "translations.Map" &&
         name.find("shared") == std::string::npos;
}

}  // namespace

std::vector<std::string> OfferedLanguages(const std::vector<std::string>& fileNames) {
  std::vector<std::string> languages;
  for (const std::string& name : fileNames) {
    if (!IsLanguageFile(name)) {
      continue;
    }
    // The text after the last dot: "translations.Chinese (PRC)" gives "Chinese (PRC)", while a
    // bare "translations." gives an empty name, which is skipped.
    std::string language = name.substr(name.find_last_of('.') + 1);
    if (!language.empty()) {
      languages.push_back(std::move(language));
    }
  }
  return languages;
}

std::size_t PreselectedLanguage(const std::vector<std::string>& languages, const std::string& userLanguageName,
                                const std::string& defaultLanguage) {
  const auto named = [&](const std::string& wanted) {
    return [&wanted](const std::string& language) { return EqualIgnoringCase(language, wanted); };
  };
  if (!userLanguageName.empty()) {
    if (const auto user = std::ranges::find_if(languages, named(userLanguageName)); user != languages.end()) {
      return static_cast<std::size_t>(user - languages.begin());
    }
  }
  // Searched from the back and turned into a forward index: for {"English", "German", "English"}
  // the match is at rbegin, rend minus it is 3, and less one gives index 2.
  const auto fallback = std::ranges::find_if(languages.rbegin(), languages.rend(), named(defaultLanguage));
  return fallback == languages.rend() ? 0 : static_cast<std::size_t>(languages.rend() - fallback) - 1;
}

TSetupLanguageChooser::TSetupLanguageChooser(TFileSystem& files, TLanguagePrompt& prompt, TLanguageChoicePlaces places,
                                             unsigned userLanguage)
    : files_(files), prompt_(prompt), places_(std::move(places)), userLanguage_(userLanguage) {}

std::optional<std::string> TSetupLanguageChooser::ChooseLanguage(TRunContext& run) {
  const TContainerSections& sections = run.Container().Sections();
  // Without the product's key file no translation can apply, so the run goes on with no language.
  if (!files_.FileExists(places_.workFolder + sections.title + ".mtx")) {
    return std::string();
  }
  const std::vector<std::string> fileNames = files_.FileNames(places_.workFolder);
  const std::vector<std::string> languages = OfferedLanguages(fileNames);
  if (languages.empty()) {
    return std::string();
  }
  const std::string defaultFile = std::string(kLanguageFilePrefix) + sections.defaultLanguage;
  std::string choice;
  // The default language is taken only when its own language file is present, compared without
  // letter case; otherwise choice stays empty.
  if (std::ranges::any_of(fileNames, [&](const std::string& name) {
        return IsLanguageFile(name) && EqualIgnoringCase(name, defaultFile);
      })) {
    choice = sections.defaultLanguage;
  }

  const bool maintenance = IsTrue(run.Store().Find("MAINTENANCE").value_or(""));
  // A silent run asks nobody: it takes the language it would have taken
  // without the prompt.
  if (sections.languagePrompt && !maintenance && !run.Silent()) {
    const std::size_t preselected =
        PreselectedLanguage(languages, LanguageDisplayName(userLanguage_), sections.defaultLanguage);
    const std::optional<std::size_t> chosen = prompt_.Choose(languages, preselected, run.Engine().messages);
    if (!chosen) {
      // Cancel ends the choice with nothing, which differs from the empty string of no language.
      return std::nullopt;
    }
    choice = languages.at(*chosen);
  } else if (maintenance && places_.cacheFolder) {
    const std::string recorded = places_.cacheFolder(run) + places_.baseName + ".lan";
    if (const std::optional<std::string> content = files_.ReadWholeFile(recorded)) {
      const std::vector<std::string> lines = SplitTextLines(*content, 1);
      choice = lines.empty() ? std::string() : lines.front();
    }
  }
  return choice;
}

}  // namespace corvane
