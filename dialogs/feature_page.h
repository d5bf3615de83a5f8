// The feature side of one dialog: its feature tree and feature check list
// (Tag 1) filled from the model, the user's choices there taken into the
// model, and the space texts following the focused component. The fill
// step and the dialog's handlers call these; the dialog rules after them
// are theirs.
#pragma once

#include <string>

#include "core/file_system.h"
#include "core/message_table.h"
#include "dialogs/controls/dialog_model.h"
#include "dialogs/feature_model.h"
#include "dialogs/feature_variables.h"
#include "dialogs/pool/feature_controls.h"

namespace corvane::dialogs {

struct TFeaturePageParts {
  TFeatureModel& features;
  const TFeatureVariables& variables;  // TARGETDIR
  TFileSystem& files;
  const TMessageTable& messages;
};

class TFeaturePage {
public:
  // focused: the dialog's focused component, kept by its instance.
  TFeaturePage(TDialogModel& dialog, TFeatureControls& windows, const TFeaturePageParts& parts, std::string& focused)
      : dialog_(dialog), windows_(windows), parts_(parts), focused_(focused) {}

  // Every tree view and check list with Tag 1, from the model.
  void Fill();
  // After the fill, as their handlers run for every tree view and check list:
  // the focused component from the selected node or item, and for a check
  // list the ticks into the model.
  void TreeChanged(const TControl& tree);
  void CheckListClicked(const TControl& list);
  void Ticked(const TControl& list);
  // The mouse went up over the selected node's picture: the state menu.
  void PictureReleased(const TControl& tree, std::size_t node, TScreenPoint at);

  void RefreshSpaceTexts();

  // A tree view or check list with Tag 1.
  static bool IsFeatureControl(const TControl& control);

private:
  TDialogModel& dialog_;
  TFeatureControls& windows_;
  TFeaturePageParts parts_;
  std::string& focused_;
};

}  // namespace corvane::dialogs
