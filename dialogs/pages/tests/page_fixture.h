// A run of the interpreter in which a test works on fake pages.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dialogs/pages/page_binding.h"
#include "dialogs/pages/tests/fake_pages.h"
#include "script/tests/script_fixture.h"
#include "tests/support/fake_file_system.h"

namespace corvane::test {

struct TPageRun {
  TScriptRunner runner;
  TFakePageWindows windows;
  TFakeFileSystem files;
  TFakeFolderBrowser browser;
  dialogs::TPagesState state;
  dialogs::TPageServices services{windows, files, browser};

  // Runs lines, then body as the last command of the run.
  void Within(std::vector<TLine> lines, const std::function<void(TRunContext&)>& body) {
    runner.commands.Register("Probe", [&](TRunContext& run) { body(run); });
    lines.push_back({"Probe", {}});
    runner.Run(lines);
    EXPECT_EQ(runner.ErrorShown(), "");
  }

  // Body with a binding of page, within a run whose store holds variables.
  void WithBinding(TFakePage& page, const std::vector<std::pair<std::string, std::string>>& variables,
                   const std::function<void(dialogs::TPageBinding&, TRunContext&)>& body) {
    Within({}, [&](TRunContext& run) {
      for (const auto& [name, value] : variables)
        run.Store().Define(name, value, "test");
      dialogs::TPageBinding binding(run, services, state, page);
      body(binding, run);
    });
  }
};

}  // namespace corvane::test
