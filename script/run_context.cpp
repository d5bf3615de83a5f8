/*
 * Gives commands one run's view of the engine: the current command's parameter lines in raw,
 * substituted or translated form, result storage under the command's phase, and the wait step used
 * while a worker runs.
 */
#include "script/run_context.h"

#include <utility>

#include "core/phase_texts.h"
#include "script/run_services.h"

namespace corvane {

TRunContext::TRunContext(TEngineContext& engine, TScriptHost host, const TScriptContainer& container,
                         std::string packagePath, const TTranslator* translator)
    : engine_(engine),
      host_(host),
      container_(container),
      packagePath_(std::move(packagePath)),
      translator_(translator) {}

// Parameters are looked up through the current command's Guid, so currentLine must be at least 1
// here.
std::string TRunContext::Line(std::size_t n) const { return container_.Parameter(container_.Guid(CommandIndex()), n); }

std::string TRunContext::SubstitutedLine(std::size_t n) const { return engine_.store.Substitute(Line(n)); }

std::string TRunContext::NormalisedLine(std::size_t n) const { return engine_.store.SubstituteNormalised(Line(n)); }

std::optional<std::string> TRunContext::Translation(std::string_view text, int slot) const {
  if (translator_ == nullptr) {
    return std::nullopt;
  }
  return translator_->TranslateCommandText(text, container_.Guid(CommandIndex()), slot);
}

std::optional<std::string> TRunContext::DialogTranslation(std::string_view owner, std::string_view control,
                                                          std::string_view designedText) const {
  if (translator_ == nullptr) {
    return std::nullopt;
  }
  return translator_->TranslateDialogText(owner, control, designedText);
}

std::string TRunContext::TranslatedLine(std::size_t n, int slot) const {
  std::string text = SubstitutedLine(n);
  if (const std::optional<std::string> translated = Translation(text, slot)) {
    // The translated text is substituted again because it may itself hold "$NAME$" tokens; without
    // a language or a translation the substituted line is returned.
    text = engine_.store.Substitute(*translated);
  }
  return text;
}

void TRunContext::StoreResult(std::string_view name, std::string_view value) {
  const std::string phase = CommandPhase(CommandName());
  // A missing name is first defined empty under its upper-case form, so "myVar" creates MYVAR,
  // which the Set then finds.
  if (!engine_.store.Exists(name)) {
    engine_.store.Define(engine_.store.UpperName(name), "", phase);
  }
  engine_.store.Set(name, value, phase);
}

std::string TRunContext::Caption() const { return WizardCaption(engine_.messages, state_.title, state_.brandOff); }

void TRunContext::WaitStep(TWorkerHandle worker) {
  // Interactive runs handle one window message so the dialog stays live; silent runs block on the
  // worker, and return at once when there is none.
  if (!Silent()) {
    host_.loop.HandleOneMessage();
  } else if (worker != nullptr) {
    host_.loop.WaitForWorker(worker);
  }
}

}  // namespace corvane
