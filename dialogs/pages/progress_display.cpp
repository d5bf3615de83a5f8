/*
 * Sets a page's progress controls, both when the page is filled and on each later refresh.
 * RefreshProgressControls walks every control of the page's model and handles each by class and
 * Tag. Labels, buttons and bitmap buttons get the click bit in the page record and have their
 * captions substituted again. A static text with Tag 1 shows the refresh text. A progress bar or
 * gauge with Tag 1 is set through SetBar or SetGauge, and the page's rules then run once.
 * FillProgressControl is the fill-time counterpart, reading PROGRESSTEXT and PROGRESS from the
 * store instead of a refresh. Bar and gauge writes go through SetOrFill, so a write that throws
 * leaves the control full rather than half set.
 */
#include "dialogs/pages/progress_display.h"

#include <algorithm>
#include <exception>
#include <string>

#include "dialogs/pages/page_controls.h"

namespace corvane::dialogs {
namespace {

// The largest signed 32-bit value. A maximum above it makes ScaledBarRange divide all three values
// by kScaleDivisor.
constexpr std::int64_t kLargestBarValue = (std::int64_t{1} << 31) - 1;
constexpr std::int64_t kScaleDivisor = 1024;
// A marquee drawn by steps moves one position every tenth refresh.
constexpr int kTicksPerMarqueeStep = 10;

// A property text that does not parse as a decimal number reads as 0, so a marquee step still gets
// a usable range.
std::int64_t BarValue(const TControl& control, std::string_view property) {
  return ParseDecimal64(PropertyText(control, property)).value_or(0);
}

// Errors fall back to a full bar; a full bar that fails too stays as it is.
template <typename TSet>
void SetOrFill(TDialogModel& dialog, const TControl& control, std::string_view maximum, std::string_view position,
               TSet&& set) {
  // The lambda may already have written some properties before it throws. The fallback copies
  // whatever the maximum property holds at that moment into the position property.
  try {
    set();
  } catch (const std::exception&) {
    try {
      dialog.WriteProperty(control, position, PropertyText(control, maximum));
    } catch (const std::exception&) {
    }
  }
}

void SetBar(TPageWindow& page, const TControl& bar, const TProgressRefresh& refresh) {
  TDialogModel& dialog = page.Model();
  SetOrFill(dialog, bar, "Max", "Position", [&] {
    // When the system draws marquees, its marquee is switched off first, so a bar that has left
    // marquee mode shows real values again.
    if (!refresh.marquee) {
      if (refresh.systemMarquee) page.SetMarquee(bar, false);
      // Example: maximum 3000000000 exceeds 2147483647, so it becomes 3000000000 / 1024 = 2929687,
      // and the minimum and position shrink the same way.
      const TBarRange range = ScaledBarRange(refresh.values);
      dialog.WriteProperty(bar, "Max", std::to_string(range.maximum));
      dialog.WriteProperty(bar, "Min", std::to_string(range.minimum));
      dialog.WriteProperty(bar, "Position", std::to_string(range.position));
    } else if (refresh.systemMarquee) {
      page.SetMarquee(bar, true);
    } else if (refresh.marqueeTicks != nullptr) {
      *refresh.marqueeTicks = (*refresh.marqueeTicks + 1) % kTicksPerMarqueeStep;
      // The counter wraps to 0 once in every 10 refreshes, and only then does the bar step. If
      // marqueeTicks is null, a stepped marquee never moves.
      if (*refresh.marqueeTicks == 0) {
        // The range is read back from the bar itself. Example: Min 0, Max 100, Position 41 gives
        // 42, while Position 100 wraps to 0.
        const TBarRange range{BarValue(bar, "Min"), BarValue(bar, "Max"), BarValue(bar, "Position")};
        dialog.WriteProperty(bar, "Position", std::to_string(NextMarqueePosition(range)));
      }
    }
  });
}

// Gauge values are written unscaled. If a write throws, Progress takes the current MaxValue.
void SetGauge(TDialogModel& dialog, const TControl& gauge, const TProgressValues& values) {
  SetOrFill(dialog, gauge, "MaxValue", "Progress", [&] {
    dialog.WriteProperty(gauge, "MaxValue", std::to_string(values.maximum));
    dialog.WriteProperty(gauge, "MinValue", std::to_string(values.minimum));
    dialog.WriteProperty(gauge, "Progress", std::to_string(values.position));
  });
}

// PROGRESS as a percentage; a text that is no number fills the control.
std::string Percentage(std::string_view progress) {
  // Examples: "250" gives "100", "-3" gives "0", and "abc" or "" gives "100".
  const std::optional<std::int64_t> value = ParseDecimal64(progress);
  return std::to_string(value ? std::clamp<std::int64_t>(*value, 0, 100) : 100);
}

}  // namespace

TBarRange ScaledBarRange(const TProgressValues& values) {
  // Values are compared with and without 2147483647. Values above it use integer division, which
  // truncates toward zero.
  if (values.maximum <= kLargestBarValue) return {values.minimum, values.maximum, values.position};
  return {values.minimum / kScaleDivisor, values.maximum / kScaleDivisor, values.position / kScaleDivisor};
}

std::int64_t NextMarqueePosition(const TBarRange& range) {
  // The position moves one step on, and past the maximum it goes back to the minimum instead.
  return range.position + 1 > range.maximum ? range.minimum : range.position + 1;
}

// Version 5.0 and versions below 5 are false, 5.1 and later are true.
bool DrawsMarquee(const TOsVersion& version) { return version.major > 5 || (version.major == 5 && version.minor != 0); }

void RefreshProgressControls(TPageWindow& page, TPageRecord& record, const TVariableStore& store,
                             const TProgressRefresh& refresh) {
  TDialogModel& dialog = page.Model();
  const std::vector<TControl>& controls = dialog.Controls();
  // resize keeps the bits already recorded and adds zeros for new controls, so handler index i
  // always matches control index i.
  record.handlers.resize(controls.size());
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const TControl& control = controls[i];
    if (IsClass(control, "TLabel") || IsClass(control, "TButton") || IsClass(control, "TRzBmpButton")) {
      // OR-ing adds the click bit without clearing a change bit that the fill may have set.
      record.handlers[i] |= kClickHandler;
      dialog.WriteProperty(control, "Caption", store.Substitute(PropertyText(control, "Caption")));
    } else if (IsClass(control, "TStaticText")) {
      // The progress text is shown verbatim, with no variable substitution.
      const bool progressText = TagOf(control) == 1;
      dialog.WriteProperty(control, "Caption",
                           progressText ? refresh.values.text : store.Substitute(PropertyText(control, "Caption")));
    } else if (IsClass(control, "TProgressBar") && TagOf(control) == 1) {
      SetBar(page, control, refresh);
    } else if (IsClass(control, "TGauge") && TagOf(control) == 1) {
      SetGauge(dialog, control, refresh.values);
    }
  }
  // The rules run only after every control holds its new value, so they see the current state.
  page.ApplyRules();
}

void FillProgressControl(TDialogModel& dialog, const TControl& control, const TVariableStore& store) {
  // Only Tag 1 controls are progress controls. All others keep what the caller wrote.
  if (TagOf(control) != 1) return;
  if (IsClass(control, "TStaticText")) {
    // A missing PROGRESSTEXT empties the caption.
    dialog.WriteProperty(control, "Caption", store.Find("PROGRESSTEXT").value_or(""));
  } else if (IsClass(control, "TProgressBar")) {
    const std::string progress = store.Find("PROGRESS").value_or("");
    // An empty or missing PROGRESS leaves the bar's designed position.
    if (!progress.empty()) dialog.WriteProperty(control, "Position", Percentage(progress));
  } else if (IsClass(control, "TGauge")) {
    // Unlike the bar, any PROGRESS that is present, even an empty one, sets the gauge, and an
    // empty one fills it to 100.
    if (const std::optional<std::string> progress = store.Find("PROGRESS")) {
      dialog.WriteProperty(control, "Progress", Percentage(*progress));
    }
  }
}

}  // namespace corvane::dialogs
