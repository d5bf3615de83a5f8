// The progress state shown in a page's progress controls: the static text
// with Tag 1, the progress bar and the gauge with Tag 1.
#pragma once

#include <cstdint>

#include "core/system_facts.h"
#include "dialogs/controls/dialog_model.h"
#include "dialogs/pages/pages_state.h"
#include "script/progress_state.h"
#include "script/variable_store.h"

namespace corvane::dialogs {

struct TBarRange {
  std::int64_t minimum = 0;
  std::int64_t maximum = 0;
  std::int64_t position = 0;
  bool operator==(const TBarRange&) const = default;
};

// A bar holds 32-bit values: from a maximum of 2^31 on, all three are
// divided by 1024.
TBarRange ScaledBarRange(const TProgressValues& values);

// Where a marquee drawn by steps goes next: one on, back to the minimum
// rather than past the maximum.
std::int64_t NextMarqueePosition(const TBarRange& range);

// The system draws marquees itself from Windows XP on.
bool DrawsMarquee(const TOsVersion& version);

struct TProgressRefresh {
  TProgressValues values;
  bool marquee = false;         // PROGRESSMODE is "MARQUEE"
  bool systemMarquee = false;   // the system draws it
  int* marqueeTicks = nullptr;  // refreshes so far, modulo 10, for marquees drawn by steps
};

// One refresh of the page: labels and buttons get their click handlers and
// are substituted again, the progress controls are set from the values,
// then the page's rules run.
void RefreshProgressControls(TPageWindow& page, TPageRecord& record, const TVariableStore& store,
                             const TProgressRefresh& refresh);

// The progress controls as the page is filled: from PROGRESSTEXT and
// PROGRESS (clamped to 0..100; not a number: 100).
void FillProgressControl(TDialogModel& dialog, const TControl& control, const TVariableStore& store);

}  // namespace corvane::dialogs
