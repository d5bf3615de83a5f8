// What the tests of filled pages share: a dialog compiled by corvane-dialog
// loaded into a pool of real windows, a scratch folder for the files a page
// shows, and a pause that keeps the page on the screen for a screenshot
// (CORVANE_HOLD_SECONDS).
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "dialogs/pool/dialog_pool.h"
#include "platform/dialogs/win_current_folder.h"
#include "platform/dialogs/win_dialog_window.h"
#include "platform/system/windows_file_system.h"
#include "platform/ui/window_kit.h"
#include "tests/support/fixture_paths.h"

namespace corvane::test {

inline DWORD HoldMilliseconds() {
  const char* seconds = std::getenv("CORVANE_HOLD_SECONDS");
  return seconds != nullptr ? static_cast<DWORD>(std::atoi(seconds)) * 1000u : 0u;
}

inline void Hold() {
  const DWORD end = GetTickCount() + HoldMilliseconds();
  while (GetTickCount() < end) {
    HandlePendingMessages();
    Sleep(20);
  }
}

class PageTest : public testing::Test {
protected:
  void Load(const std::string& name) {
    const std::string file = FixturePath("dialogs/" + name + ".dfm");
    pool.Create(std::string(file.substr(0, file.rfind('\\'))));
    pool.Load("1", file);
    dialog = pool.Find("1");
    window = dynamic_cast<TWinDialogWindow*>(dialog->window.get());
  }
  HWND WindowOf(std::string_view name) const { return window->LiveOf(*dialog->model.FindControl(name))->window; }
  const dialogs::TControl& Control(std::string_view name) const { return *dialog->model.FindControl(name); }

  TWindowsFileSystem files;
  const TMessageTable messages;
  TWinDialogWindows windows{messages};
  TWinCurrentFolder currentFolder;
  dialogs::TDialogPool pool{files, windows, currentFolder};
  dialogs::TPoolTemplate* dialog = nullptr;
  TWinDialogWindow* window = nullptr;
};

// A page's files: a folder of its own below the temporary folder, emptied
// and removed after the test.
class PageWithFiles : public PageTest {
protected:
  void SetUp() override {
    char temporary[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temporary);
    folder = std::string(temporary) + "corvane-page-" + std::to_string(GetCurrentProcessId()) + "\\";
    CreateDirectoryA(folder.c_str(), nullptr);
  }
  void TearDown() override { files.DeleteFolderTree(folder); }
  void Put(const std::string& name, const std::string& content) { files.WriteFile(folder + name, {content}); }

  std::string folder;
};

}  // namespace corvane::test
