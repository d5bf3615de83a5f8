// What a page change costs on Windows: a Wizard Loop of two pages of 20
// controls each, the user clicking Next and Back in turn from a thread of
// his own; each change is timed from the posted click to the other page
// up with nothing of it left to paint. Against it: a bare
// ShowWindow and paint of a third page of the same file. Medians of 40.
// Run under Wine by bench/page-change-bench.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "core/message_table.h"
#include "dialogs/feature_model.h"
#include "dialogs/pages/tests/fake_pages.h"
#include "dialogs/pages/wizard_pages.h"
#include "platform/dialogs/win_current_folder.h"
#include "platform/dialogs/win_page_windows.h"
#include "platform/system/windows_system.h"
#include "platform/ui/window_kit.h"
#include "script/core_commands.h"
#include "script/interpreter.h"
#include "script/run_initialiser.h"
#include "script/tests/fake_setup_system.h"
#include "tests/support/fixture_paths.h"
#include "tests/support/script_lines.h"

namespace {

using namespace corvane;

constexpr int kChanges = 40;

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to) {
  LARGE_INTEGER frequency{};
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(to.QuadPart - from.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

LARGE_INTEGER Now() {
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  return now;
}

double Median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

HWND FrameOf(dialogs::TDialogPool& pool, const std::string& key) {
  return reinterpret_cast<HWND>(pool.Find(key)->window->Handle());
}

HWND ButtonOf(dialogs::TDialogPool& pool, const std::string& key, std::string_view name) {
  dialogs::TPoolTemplate* instance = pool.Find(key);
  const auto& window = dynamic_cast<const TWinDialogWindow&>(*instance->window);
  return window.LiveOf(*instance->model.FindControl(name))->window;
}

// A visible child with something left to paint ends the search.
BOOL CALLBACK FindUnpainted(HWND child, LPARAM result) {
  if (!IsWindowVisible(child) || !GetUpdateRect(child, nullptr, FALSE)) return TRUE;
  *reinterpret_cast<BOOL*>(result) = FALSE;
  return FALSE;
}

// Nothing of the window or its controls is left to paint.
bool Painted(HWND frame) {
  if (GetUpdateRect(frame, nullptr, FALSE)) return false;
  BOOL clean = TRUE;
  EnumChildWindows(frame, FindUnpainted, reinterpret_cast<LPARAM>(&clean));
  return clean != FALSE;
}

// What the button tells its page when clicked. Posted as the button's own
// notification: a click simulated on an inactive window's button is lost
// at times under Wine, and a lost click would stop the benchmark.
void Click(HWND button) {
  PostMessageA(GetParent(button), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
               reinterpret_cast<LPARAM>(button));
}

// Clicks the button, then waits until the frame is up and painted.
double TimeChange(HWND button, HWND frame) {
  const LARGE_INTEGER start = Now();
  Click(button);
  do {
    Sleep(0);
    SendMessageA(frame, WM_NULL, 0, 0);  // the page's thread took its messages so far
  } while (!IsWindowVisible(frame) || !Painted(frame));
  return Milliseconds(start, Now());
}

}  // namespace

int main() {
  TWindowsSystem system;
  const TMessageTable messages;
  TWinDialogWindows windows(messages);
  TWinCurrentFolder currentFolder;
  dialogs::TDialogPool pool(system.files, windows, currentFolder);
  const std::string file = test::FixturePath("dialogs/bench_page.dfm");
  pool.Create(file.substr(0, file.rfind('\\')));
  for (const char* key : {"2", "3", "9"})  // the two lines of the loop, and one page never displayed
    pool.Load(key, file);

  // A bare show and paint of an equal page, as the system alone does it.
  std::vector<double> bare, bareHide;
  HWND alone = FrameOf(pool, "9");
  for (int i = 0; i < kChanges; ++i) {
    const LARGE_INTEGER start = Now();
    ShowWindow(alone, SW_SHOW);
    PaintNow(alone);
    bare.push_back(Milliseconds(start, Now()));
    const LARGE_INTEGER hideStart = Now();
    ShowWindow(alone, SW_HIDE);
    bareHide.push_back(Milliseconds(hideStart, Now()));
  }

  TWinPageWindows pageWindows(pool);
  test::TFakeFolderBrowser browser;
  TFeatureModel features;
  dialogs::TWizardPages pages({pageWindows, system.files, browser, &features});
  pageWindows.ReportTo(pages);
  TCommandTable commands;
  RegisterCoreCommands(commands);
  dialogs::RegisterPageCommands(commands, pages);
  TEngineContext engine({}, system.letterCase);
  test::TFakeSetupSystem setupSystem;
  test::TFakeProductStart product;
  TEngineRunInitialiser initialiser({.system = setupSystem, .product = product});
  TInterpreter interpreter(engine, system.ScriptHost(), commands, {.initialiser = initialiser, .hooks = {&pages}});
  const TScriptContainer script(
      test::MakeSections({test::Set("PAGE", "one"), test::WizardLoop(), test::Dialog("bench_page", "WIZARD"),
                          test::Dialog("bench_page", "WIZARD"), test::End()}));

  std::vector<double> changes;
  std::thread user([&] {
    while (!IsWindowVisible(FrameOf(pool, "2")))
      Sleep(1);
    for (int i = 0; i < kChanges; ++i) {
      const bool forward = i % 2 == 0;
      const std::string from = forward ? "2" : "3", to = forward ? "3" : "2";
      changes.push_back(TimeChange(ButtonOf(pool, from, forward ? "Next" : "Back"), FrameOf(pool, to)));
    }
    Click(ButtonOf(pool, "2", "Back"));  // back from the first page leaves the loop
  });
  interpreter.Run(script, test::kTestPackagePath);
  user.join();
  std::printf(
      "page change of 20 controls: median %.2f ms, fastest %.2f ms, slowest %.2f ms (goal: 30 ms); "
      "bare ShowWindow of an equal page: median %.2f ms, its hiding %.2f ms\n",
      Median(changes), *std::min_element(changes.begin(), changes.end()),
      *std::max_element(changes.begin(), changes.end()), Median(bare), Median(bareHide));
  return 0;
}
