// A page's controls bound to the script's variables: the fill before a
// display, the handlers that write the user's changes back, the navigation
// roles, the destination fields and the mirrors, and the restore to the
// designed state after a display.
#pragma once

#include <string>
#include <string_view>

#include "dialogs/feature_page.h"
#include "dialogs/pages/destination.h"
#include "dialogs/run_feature_variables.h"
#include "dialogs/pages/pages_state.h"
#include "script/run_context.h"

namespace corvane::dialogs {

// What the window of a control reports. A shape's mouse-up comes as a
// click. Before reporting, the window layer takes the user's value into the
// model (TDialogModel::TakeUserValue): an edit's Text, a check box's or
// radio button's Checked (every radio button of the group), an ItemIndex, a
// track bar's Position, a folder control's Directory, FileName, Drive or Path.
// Tick: a check list item's box was ticked or unticked.
enum class TControlEvent { Click, Change, Tick };

class TPageBinding {
public:
  TPageBinding(TRunContext& run, const TPageServices& services, TPagesState& state, TPageWindow& page);

  // Before a display: designed texts recorded, translated and substituted
  // texts, values from the variables, handlers attached, rules applied.
  // Nothing in a silent run.
  void Fill();
  // After a display: handlers detached and designed texts given back.
  // Nothing in a silent run.
  void Restore();
  // As the page becomes visible: the target and remainder that browse
  // results use.
  void RecordDestination();

  void ControlEvent(const TControl& control, TControlEvent event);
  // The mouse went up over the picture of a tree's selected node (its index
  // in tree order), at that point on the screen.
  void PictureReleased(const TControl& tree, std::size_t node, TScreenPoint at);
  // A chosen folder into every destination field (TEdit with Tag 2).
  void BrowseResult(const std::string& folder);
  // Every control with Tag 100 read again from its variable.
  void MirrorRefresh();

private:
  class TPause;
  struct TKind;

  static const TKind* KindOf(const TControl& control);
  std::size_t IndexOf(const TControl& control) const;
  void FillControl(const TControl& control, const TDestination& destination);
  void FillBoundControl(const TControl& control, const TKind& kind, const TDestination& destination);
  void ShowPageContent(const TControl& control);
  void ReleasePageContent(const TControl& control);
  void FillDialogCaption();
  void ApplyTextRule(const TControl& control, std::string_view property, bool substitute);
  void FillEdit(const TControl& control, bool normalise);
  void OpenAtDestination(const TControl& control, const TDestination& destination);
  void Store(const TControl& control, std::string_view phase, std::string_view value);
  void AfterStore(const TControl& control, const TKind& kind);
  void AutoAdvance(const TControl& edit);
  void RunRole(const TControl& control);
  void ConfirmCancel(const TControl& control);
  void Browse(const TControl& control);
  void RefreshSpaceTexts();
  std::optional<TFeaturePage> Features();
  std::optional<std::string> BoundValue(const TControl& control) const;

  TRunContext& run_;
  const TPageServices& services_;
  TPagesState& state_;
  TPageWindow& page_;
  TDialogModel& dialog_;
  TPageRecord& record_;
  TRunFeatureVariables variables_;
};

}  // namespace corvane::dialogs
