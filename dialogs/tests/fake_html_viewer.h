// An HTML viewer and hot-spot actions that note what they are asked, for
// the tests of the page logic and of the pages that fill it. Its pages are
// files of C:\Work\.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dialogs/html/html_view.h"
#include "dialogs/html_page.h"

namespace corvane::test {

class TFakeViewer final : public dialogs::THtmlViewer {
public:
  void LoadFile(const std::string& path) override {
    file = path;
    shown = "file " + path;
    title = titles[path];
  }
  void LoadText(std::string_view html) override {
    file.clear();
    shown = std::string(html);
    title.clear();
  }
  std::string CurrentFile() const override { return file; }
  std::string Title() const override { return title; }
  std::string ResolveLink(std::string_view source) const override { return html::ResolveLink("C:\\Work\\", source); }
  void SetEvents(dialogs::THtmlEvents* given) override { events = given; }
  void StartRefreshTimer(int milliseconds, std::function<void(THtmlViewer&)> fired) override {
    timers.push_back({milliseconds, std::move(fired)});
  }
  void StopRefreshTimer() override { ++timersStopped; }
  // The user clicked a link the handlers did not take.
  void Follow(const std::string& page) { LoadFile("C:\\Work\\" + page); }
  void FireTimer(std::size_t index) { timers.at(index).second(*this); }

  std::string file;
  std::string shown;
  std::string title;
  std::map<std::string, std::string> titles;
  dialogs::THtmlEvents* events = nullptr;
  std::vector<std::pair<int, std::function<void(THtmlViewer&)>>> timers;
  int timersStopped = 0;
};

// The viewers of a page's THTMLViewer controls, made as they are asked for.
class TFakeViewers final : public dialogs::THtmlViewers {
public:
  dialogs::THtmlViewer* HtmlViewer(const dialogs::TControl& control) override {
    if (control.controlClass->name != "THTMLViewer") return nullptr;
    return &viewers[control.Name()];
  }
  std::map<std::string, TFakeViewer> viewers;
};

class TFakeActions final : public dialogs::THotSpotActions {
public:
  void PlaySoundFile(const std::string& file) override { done.push_back("play " + file); }
  void RunProgram(const std::string& commandLine) override { done.push_back("run " + commandLine); }
  void OpenWithShell(const std::string& target) override { done.push_back("shell " + target); }
  std::vector<std::string> done;
};

}  // namespace corvane::test
