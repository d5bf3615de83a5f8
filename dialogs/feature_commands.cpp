/*
 * Binds the script's component commands to the feature model. Each registered handler reads its
 * arguments from the run's lines and passes them to a small function that changes the model or
 * stores a result in the run's variables. Every handler holds the model by reference, so the model
 * must outlive the command table.
 */
#include "dialogs/feature_commands.h"

#include "core/text_rules.h"
#include "dialogs/feature_selections.h"
#include "dialogs/feature_text.h"
#include "dialogs/run_feature_variables.h"
#include "script/command_table.h"

namespace corvane {

void DefineComponentCommand(TFeatureModel& model, std::string_view name, std::string_view selected,
                            std::string_view description) {
  // IsTrue decides the flag. If the component already has a state, Define keeps it.
  model.Define(name, description, IsTrue(selected));
}

void SetComponentStateCommand(TFeatureModel& model, std::string_view name, std::string_view selected) {
  // An unknown name changes nothing, and SetSelected's false result is dropped.
  model.SetSelected(name, IsTrue(selected));
}

void GetComponentStateCommand(const TFeatureModel& model, std::string_view name, std::string_view resultVariable,
                              TFeatureVariables& variables) {
  // No result variable named means nothing is stored.
  if (resultVariable.empty()) return;
  // An unknown component reads as "FALSE".
  variables.StoreResult(resultVariable, model.IsSelected(name) ? "TRUE" : "FALSE");
}

void SetComponentSpaceCommand(TFeatureModel& model, std::string_view name, std::string_view size) {
  // A size that does not parse leaves the model as it was. So does a component that has not been
  // defined yet.
  if (auto bytes = ParseSize(size)) model.SetSize(name, *bytes);
}

void SaveFeatureSelectionsCommand(const TFeatureModel& model, const std::string& path,
                                  const TFeatureVariables& variables) {
  // A file that cannot be written is no script error: the run goes on.
  SaveSelections(model, path, variables);
}

void LoadFeatureSelectionsCommand(TFeatureModel& model, const std::string& path, TFeatureVariables& variables) {
  // Merge changes only components the script already defined. The file's variables, when present,
  // still replace the run's.
  LoadSelections(model, path, variables, TSelectionsLoad::Merge);
}

void RegisterFeatureCommands(TCommandTable& table, TFeatureModel& model) {
  table.Register(TCommand::DefineComponent, [&model](TRunContext& run) {
    const std::string name = run.TranslatedLine(1, 1);
    DefineComponentCommand(model, name, run.SubstitutedLine(2), run.TranslatedLine(3, 2));
  });
  table.Register(TCommand::SetComponentState, [&model](TRunContext& run) {
    SetComponentStateCommand(model, run.TranslatedLine(1, 1), run.SubstitutedLine(2));
  });
  table.Register(TCommand::GetComponentState, [&model](TRunContext& run) {
    // A fresh variables view is made for each run of the command.
    TRunFeatureVariables variables(run);
    GetComponentStateCommand(model, run.TranslatedLine(1, 1), NamedVariable(run.Line(2)), variables);
  });
  table.Register(TCommand::SetComponentSpace, [&model](TRunContext& run) {
    SetComponentSpaceCommand(model, run.TranslatedLine(1, 1), run.SubstitutedLine(2));
  });
  table.Register(TCommand::SaveFeatureSelections, [&model](TRunContext& run) {
    const TRunFeatureVariables variables(run);
    SaveFeatureSelectionsCommand(model, run.SubstitutedLine(1), variables);
  });
  table.Register(TCommand::LoadFeatureSelections, [&model](TRunContext& run) {
    TRunFeatureVariables variables(run);
    LoadFeatureSelectionsCommand(model, run.SubstitutedLine(1), variables);
  });
}

}  // namespace corvane
