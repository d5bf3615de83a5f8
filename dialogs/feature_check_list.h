// The feature check list: the model's first-level components, ticked when
// selected; every tick applies to the components its name begins.
#pragma once

#include <string>
#include <vector>

#include "dialogs/controls/dialog_model.h"
#include "dialogs/feature_model.h"
#include "dialogs/pool/feature_controls.h"

namespace corvane::dialogs {

// Item by item, in order, so that a later item wins where both prefixes match.
void ApplyFeatureChecks(const std::vector<std::string>& items, const std::vector<bool>& ticks, TFeatureModel& model);

// The fill of a check list with Tag 1: every component but the predefined
// one and those below another level, ticked when selected.
void FillFeatureCheckList(TDialogModel& dialog, TFeatureControls& windows, const TControl& list,
                          const TFeatureModel& model);

// On every tick and once after the fill: the list's ticks into the model.
void ApplyFeatureCheckList(TFeatureControls& windows, const TControl& list, TFeatureModel& model);

// The selected item's text; empty when none is selected.
std::string SelectedCheckItem(const TControl& list);

}  // namespace corvane::dialogs
