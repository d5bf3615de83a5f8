// What filling a features page costs on Windows: a page with a feature
// tree of 300 components (30 features of 9 sub-features each), its space
// texts and a check list, filled from the model as a display does, timed
// as the median of 25 fills. Run under Wine by bench/feature-fill-bench.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/sorted_times.h"
#include "dialogs/feature_page.h"
#include "dialogs/forms/form_text_parser.h"
#include "dialogs/tests/fake_variables.h"
#include "platform/dialogs/win_dialog_window.h"
#include "platform/system/windows_file_system.h"
#include "platform/ui/window_kit.h"

namespace {

constexpr const char* kPage = R"(object Features: TFeatures
  Caption = 'Features'
  ClientWidth = 476
  ClientHeight = 312
  object Tree: TTreeView
    Left = 16
    Top = 16
    Width = 264
    Height = 240
    Tag = 1
  end
  object Checks: TCheckListBox
    Left = 292
    Top = 16
    Width = 168
    Height = 100
    Tag = 1
  end
  object Description: TStaticText
    Left = 292
    Top = 124
    Width = 168
    Height = 40
    Tag = 2
  end
  object Size: TStaticText
    Left = 292
    Top = 168
    Width = 168
    Height = 17
    Tag = 3
  end
  object Required: TStaticText
    Left = 292
    Top = 188
    Width = 168
    Height = 17
    Tag = 4
  end
  object Available: TStaticText
    Left = 292
    Top = 208
    Width = 168
    Height = 17
    Tag = 5
  end
  object Remaining: TStaticText
    Left = 292
    Top = 228
    Width = 168
    Height = 17
    Tag = 6
  end
end
)";

}  // namespace

int main() {
  using namespace corvane;
  const TMessageTable messages;
  TWinDialogWindows windows(messages);
  dialogs::TDialogModel model(forms::ParseFormText(kPage));
  auto created = windows.Create(model);
  auto& window = dynamic_cast<TWinDialogWindow&>(*created);
  window.Show();

  TFeatureModel features;
  features.ResetForFirstInstall();
  for (int feature = 0; feature < 30; ++feature) {
    const std::string name = "Feature " + std::to_string(feature);
    features.Define(name, "A feature of the product", feature % 2 == 0);
    for (int part = 0; part < 9; ++part)
      features.Define(name + "\\Part " + std::to_string(part), "One of its parts", part % 3 != 0);
  }
  TWindowsFileSystem files;
  const test::TFakeVariables variables{{"TARGETDIR", "C:\\Program Files\\Product"}};
  std::string focused;
  dialogs::TFeaturePage page(model, window, {features, variables, files, messages}, focused);

  const std::vector<double> times = test::SortedTimes(25, [&] {
    page.Fill();
    page.TreeChanged(*model.FindControl("Tree"));
    page.Ticked(*model.FindControl("Checks"));
    HandlePendingMessages();  // the repaint the fill asked for
  });
  std::printf(
      "features page with %zu tree nodes: median fill %.2f ms, fastest %.2f ms, slowest %.2f ms (goal: 50 ms)\n",
      window.TreeNodes(*model.FindControl("Tree")).size(), times[times.size() / 2], times.front(), times.back());
  return 0;
}
