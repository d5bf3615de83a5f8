// The retry dialogs as real windows, driven from another thread the way a
// user would: typing into the edits, choosing a radio button, clicking.
#include "platform/media/retry_dialogs.h"

#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/win_handles.h"

namespace corvane {
namespace {

using ::testing::Contains;

// Control ids of the proxy dialog's four edits and of the second radio button in the two choice
// dialogs.
constexpr int kServerId = 101, kPortId = 102, kUserId = 103, kPasswordId = 104;
constexpr int kSecondChoiceId = 112;

// Texts longer than 511 characters come back truncated.
std::string Text(HWND window) {
  char text[512] = {};
  GetWindowTextA(window, text, sizeof(text));
  return text;
}

// The LPARAM carries the vector to fill; returning TRUE keeps the enumeration going over every
// child.
BOOL CALLBACK CollectText(HWND child, LPARAM texts) {
  reinterpret_cast<std::vector<std::string>*>(texts)->push_back(Text(child));
  return TRUE;
}

// What the driver saw of the dialog before it acted.
struct TSeen {
  std::vector<std::string> texts;  // the caption, then every control's
  RECT frame{};
  std::vector<std::string> edits;
};

// Shows a dialog with show() on this thread while another thread waits for
// it, keeps it up for CORVANE_DIALOG_HOLD_MS (time for a screenshot), notes
// what it shows, then acts on it as a user would.
TSeen Drive(const std::string& caption, const std::function<void(HWND)>& act, const std::function<void()>& show) {
  TSeen seen;
  std::thread driver([&] {
    HWND dialog = nullptr;
    // Polls for a standard dialog with this caption every 10 ms, giving up after 1000 tries, about
    // ten seconds.
    for (int i = 0; i < 1000 && !(dialog = FindWindowA("#32770", caption.c_str())); ++i)
      Sleep(10);
    // If no dialog appeared, nothing is recorded and nothing is clicked.
    if (!dialog) return;
    if (const char* hold = std::getenv("CORVANE_DIALOG_HOLD_MS")) Sleep(std::strtoul(hold, nullptr, 10));
    seen.texts.push_back(Text(dialog));
    EnumChildWindows(dialog, CollectText, reinterpret_cast<LPARAM>(&seen.texts));
    GetWindowRect(dialog, &seen.frame);
    // Edits missing from the dialog are skipped, so only the proxy dialog fills edits.
    for (int id : {kServerId, kPortId, kUserId, kPasswordId}) {
      if (HWND edit = GetDlgItem(dialog, id)) seen.edits.push_back(Text(edit));
    }
    act(dialog);
  });
  // show() runs the dialog on this thread and returns once the driver's action has closed it; the
  // join then waits for the driver to finish.
  show();
  driver.join();
  return seen;
}

// SendMessageA from the driver thread waits until the dialog's thread has handled the click.
void Click(HWND dialog, int id) { SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

class RetryDialogsTest : public ::testing::Test {
protected:
  RetryDialogsTest() {
    // The owner covers x 100 to 600 and y 80 to 480, so its centre is (350, 280).
    owner.Reset(CreateWindowExA(0, "STATIC", "owner", WS_POPUP | WS_VISIBLE, 100, 80, 500, 400, nullptr, nullptr,
                                nullptr, nullptr));
  }
  TWindowHandle Owner() const { return reinterpret_cast<TWindowHandle>(owner.Get()); }
  // The dialog's centre lies on the owner's (100..600, 80..480).
  static void ExpectCentredOnOwner(const RECT& frame) {
    // Two pixels of slack allow for rounding when the dialog is centred.
    EXPECT_NEAR((frame.left + frame.right) / 2, 350, 2);
    EXPECT_NEAR((frame.top + frame.bottom) / 2, 280, 2);
  }

  TMessageTable messages;
  TWinRetryPrompts prompts;
  TOwnedHandle<HWND, handle_close::TWindow> owner;
};

TEST_F(RetryDialogsTest, TheProxyDialogShowsTheSettingsAndYesKeepsWhatTheUserTyped) {
  // The fields are server, port, user and password, in that order.
  TProxySettings proxy{"old.proxy", "8080", "", ""};
  bool answer = false;
  const TSeen seen = Drive(
      "Retry Download?",
      [](HWND dialog) {
        SetDlgItemTextA(dialog, kServerId, "127.0.0.1");
        SetDlgItemTextA(dialog, kPortId, "3128");
        SetDlgItemTextA(dialog, kUserId, "me");
        SetDlgItemTextA(dialog, kPasswordId, "secret");
        Click(dialog, IDOK);
      },
      [&] { answer = prompts.RetryWithProxy(Owner(), messages, proxy); });
  EXPECT_TRUE(answer);
  EXPECT_EQ(proxy.server + " " + proxy.port + " " + proxy.user + " " + proxy.password, "127.0.0.1 3128 me secret");
  // The edits showed the old settings before the driver typed over them.
  EXPECT_EQ(seen.edits, (std::vector<std::string>{"old.proxy", "8080", "", ""}));
  for (const char* text :
       {"Retry Download?", "Downloading of installation data from the web has failed. Would you like to try again?",
        " Proxy Information (optional) ", "Proxy &Server:", "Proxy &Port:", "Proxy &User:", "Proxy Pass&word:", "&Yes",
        "&No"}) {
    EXPECT_THAT(seen.texts, Contains(text));
  }
  ExpectCentredOnOwner(seen.frame);

  // No leaves the settings as they were. Without a progress window the
  // dialog is centred on the screen.
  const TProxySettings before = proxy;
  const TSeen alone = Drive(
      "Retry Download?",
      [](HWND dialog) {
        SetDlgItemTextA(dialog, kServerId, "typed.but.refused");
        Click(dialog, IDCANCEL);
      },
      [&] { answer = prompts.RetryWithProxy(0, messages, proxy); });
  EXPECT_FALSE(answer);
  // Text typed before No is discarded: the settings keep their earlier server.
  EXPECT_EQ(proxy.server, before.server);
  EXPECT_NEAR((alone.frame.left + alone.frame.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 2);
  EXPECT_NEAR((alone.frame.top + alone.frame.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 2);
}

TEST_F(RetryDialogsTest, TheResumeDialogAnswersResumeNewCopyOrCancel) {
  struct TCase {
    std::function<void(HWND)> act;
    bool answer;
    bool resume;
  };
  // Each case gives the driver's action and the expected answer and resume flag: OK on the default
  // first choice resumes, the second choice then OK asks for a new copy, and Cancel answers false
  // with resume left at true.
  const TCase cases[] = {
      {[](HWND dialog) { Click(dialog, IDOK); }, true, true},
      {[](HWND dialog) {
         Click(dialog, kSecondChoiceId);
         Click(dialog, IDOK);
       },
       true, false},
      {[](HWND dialog) { Click(dialog, IDCANCEL); }, false, true},
  };
  for (const TCase& c : cases) {
    bool resume = true;
    // The answer starts as the opposite of the expected one, so a passing check shows the call set
    // it.
    bool answer = !c.answer;
    const TSeen seen =
        Drive("Retry Download?", c.act, [&] { answer = prompts.RetryDownload(Owner(), messages, resume); });
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(resume, c.resume);
    for (const char* text : {"Would you like to:", "Try to &resume the broken download?",
                             "Download a &new copy of the data instead?", "&OK", "&Cancel"}) {
      EXPECT_THAT(seen.texts, Contains(text));
    }
    ExpectCentredOnOwner(seen.frame);
  }
}

TEST_F(RetryDialogsTest, TheExtractionDialogAnswersDownloadExtractOrCancel) {
  struct TCase {
    std::function<void(HWND)> act;
    TExtractRetry answer;
  };
  // OK on the default choice downloads again, the second choice then OK extracts again, and Cancel
  // cancels.
  const TCase cases[] = {
      {[](HWND dialog) { Click(dialog, IDOK); }, TExtractRetry::DownloadAgain},
      {[](HWND dialog) {
         Click(dialog, kSecondChoiceId);
         Click(dialog, IDOK);
       },
       TExtractRetry::ExtractAgain},
      {[](HWND dialog) { Click(dialog, IDCANCEL); }, TExtractRetry::Cancel},
  };
  for (const TCase& c : cases) {
    TExtractRetry answer = TExtractRetry::Cancel;
    const TSeen seen = Drive("Retry Extraction?", c.act, [&] { answer = prompts.RetryExtraction(Owner(), messages); });
    EXPECT_EQ(answer, c.answer);
    for (const char* text :
         {"Extraction of installation data downloaded from the web has failed. What would you like to do?",
          "&Download a fresh copy of the installation data.", "Try to &extract the existing download data again.",
          "If you choose Cancel, setup will exit. Your existing download data will be preserved."}) {
      EXPECT_THAT(seen.texts, Contains(text));
    }
  }
}

}  // namespace
}  // namespace corvane
