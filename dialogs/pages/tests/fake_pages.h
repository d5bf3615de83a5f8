// Dialog windows in memory for the pages' tests: each page a dialog model
// read from a text form, with what the engine did to its window noted; a
// pool of them by key; folder choosers answering from a queue.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "dialogs/controls/dialog_rules.h"
#include "dialogs/flash/tests/fake_flash.h"
#include "dialogs/forms/form_text_parser.h"
#include "dialogs/pages/page_windows.h"
#include "dialogs/tests/fake_feature_controls.h"
#include "dialogs/tests/fake_html_viewer.h"

namespace corvane::test {

using dialogs::TControl;
using dialogs::TDialogModel;
using dialogs::TPageBounds;

// The form text wraps the given controls in an object of class TPage named after the file name up
// to its first dot. Its Hint is the whole file name and its Caption is 'Page', so "welcome.dfm"
// yields "object welcome: TPage".
class TFakePage final : public dialogs::TPageWindow {
public:
  // controls: the text form's objects inside the dialog, Hint the file name.
  TFakePage(std::string fileName, const std::string& controls, TWindowHandle handle,
            TPageBounds bounds = {0, 0, 400, 300})
      : model_(forms::ParseFormText("object " + fileName.substr(0, fileName.find('.')) + ": TPage\n  Hint = '" +
                                    fileName + "'\n  Caption = 'Page'\n" + controls + "end\n")),
        handle_(handle),
        bounds_(bounds) {}

  TDialogModel& Model() override { return model_; }
  // Each call is counted before the rules run, so a test can compare rulesApplied before and after
  // an event.
  void ApplyRules() override {
    ++rulesApplied;
    dialogs::ApplyDialogRules(model_, rules);
  }
  TWindowHandle Handle() const override { return handle_; }
  TPageBounds Bounds() const override { return bounds_; }
  void MoveTo(int left, int top) override {
    bounds_.left = left;
    bounds_.top = top;
    // Every placement is logged as text, for example "at 10,20", so a test can check the order of
    // moves and centring.
    placements.push_back("at " + std::to_string(left) + "," + std::to_string(top));
  }
  void CentreOnScreen() override {
    // Centres on a fixed 1024x768 screen. The default 400x300 page lands at (1024-400)/2 = 312 and
    // (768-300)/2 = 234.
    bounds_.left = (1024 - bounds_.width) / 2;
    bounds_.top = (768 - bounds_.height) / 2;
    placements.push_back("centre");
  }
  bool Visible() const override { return visible; }
  void SetMayClose(bool value) override { mayClose = value; }
  void Show(bool) override {
    visible = true;
    // The callback runs after the page is already marked visible, so a test can act at the moment
    // of display.
    if (onShow) onShow(*this);
  }
  void Hide() override { visible = false; }
  void FocusControl(const TControl& control) override {
    // With focusFails set, focusing throws, and focused keeps its previous value.
    if (focusFails) throw std::runtime_error("cannot focus");
    focused = control.Name();
  }
  dialogs::TFeatureControls& FeatureControls() override { return features; }
  dialogs::THtmlViewers& HtmlViewers() override { return viewers; }
  dialogs::TFlashPlayers& FlashPlayers() override { return flash; }
  void SetMarquee(const TControl&, bool on) override { marquee = on; }

  // The user moves the window.
  void DragTo(int left, int top) {
    // Unlike MoveTo, this changes the bounds without logging a placement, as a move by the user
    // would.
    bounds_.left = left;
    bounds_.top = top;
  }
  const TControl& Control(std::string_view name) const { return *model_.FindControl(name); }
  std::string Read(std::string_view control, std::string_view property) const {
    return model_.ReadProperty(control, property);
  }

  std::vector<std::string> rules;
  int rulesApplied = 0;
  bool visible = false;
  bool mayClose = true;
  bool focusFails = false;
  std::string focused;
  TFakeFeatureControls features;
  TFakeViewers viewers;
  TFakeFlash flash;  // also the registrar of its player
  // It stays empty until SetMarquee is called, so a test can tell "never touched" apart from
  // "switched off".
  std::optional<bool> marquee;
  std::vector<std::string> placements;
  std::function<void(TFakePage&)> onShow;

private:
  TDialogModel model_;
  TWindowHandle handle_;
  TPageBounds bounds_;
};

class TFakePageWindows final : public dialogs::TPageWindows {
public:
  TFakePage& Add(std::string key, std::string fileName, const std::string& controls,
                 TPageBounds bounds = {0, 0, 400, 300}) {
    // Handles are 0x100, 0x110, 0x120 and so on by page count, so the first page's handle is 256.
    auto page = std::make_unique<TFakePage>(std::move(fileName), controls, 0x100 + pages_.size() * 0x10, bounds);
    // A page added under an existing key replaces the old one. The reference returned points to
    // the page now stored.
    return *(pages_[std::move(key)] = std::move(page));
  }
  dialogs::TPageWindow* Find(std::string_view key) override {
    const auto found = pages_.find(std::string(key));
    return found == pages_.end() ? nullptr : found->second.get();
  }
  // Calls that hide windows or lock and unlock drawing are only recorded, for tests to inspect.
  void HideWindow(TWindowHandle window) override { hiddenWindows.push_back(window); }
  void LockDrawing(TWindowHandle window) override { locks.push_back(window); }
  void UnlockDrawing() override { ++unlocks; }

  std::vector<TWindowHandle> hiddenWindows;
  std::vector<TWindowHandle> locks;
  int unlocks = 0;

private:
  std::map<std::string, std::unique_ptr<TFakePage>> pages_;
};

class TFakeFolderBrowser final : public dialogs::TFolderBrowser {
public:
  // Each request is logged, with the owner handle for the shell browser, before the next queued
  // answer is taken.
  std::optional<std::string> BrowseShellFolder(TWindowHandle owner) override {
    asked.push_back("shell " + std::to_string(owner));
    return Next();
  }
  std::optional<std::string> SelectFolder() override {
    asked.push_back("select");
    return Next();
  }
  std::deque<std::optional<std::string>> answers;
  std::vector<std::string> asked;

private:
  std::optional<std::string> Next() {
    // Once the queue is exhausted, every further request answers with no folder.
    if (answers.empty()) return std::nullopt;
    std::optional<std::string> answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

}  // namespace corvane::test
