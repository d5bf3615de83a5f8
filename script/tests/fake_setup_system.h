// The run's start with fakes of the machine and of the product-instance logic.
#pragma once

#include <string>
#include <vector>

#include "core/script_container.h"
#include "core/text_rules.h"
#include "script/run_context.h"
#include "script/run_initialiser.h"
#include "script/setup_system.h"
#include "tests/support/fake_case_mapping.h"
#include "tests/support/fake_file_system.h"
#include "tests/support/fake_registry.h"
#include "tests/support/fake_shell_folders.h"
#include "tests/support/fake_system_facts.h"

namespace corvane::test {

// The work folder's package in the tests' runs.
inline constexpr const char* kTestPackagePath = "C:\\Users\\me\\kel1\\setup.msi";

// The machine a run starts on; the run's package is in the work folder
// unless a test removes it.
struct TFakeSetupSystem {
  TFakeSetupSystem() {
    files.files[kTestPackagePath] = "";
    files.temporaryFolder = "C:\\Users\\me\\Temp\\";
  }
  operator TSetupSystem() { return {files, registry, shellFolders, facts, letterCase}; }

  TFakeFileSystem files;
  TFakeRegistry registry;
  TFakeShellFolders shellFolders;
  TFakeSystemFacts facts;
  TFakeCaseMapping letterCase;
};

// Stands in for the product-instance logic: PRODUCTCODE and the title from
// the container, and a record of the calls.
class TFakeProductStart : public TProductStart {
public:
  void ClearComponents() override { calls.push_back("ClearComponents"); }
  void DetectInstance(TRunContext& run) override {
    calls.push_back("DetectInstance");
    run.Store().Define("PRODUCTCODE", run.Container().Sections().productCode, "Bootstrap");
    if (maintenance) run.Store().Define("MAINTENANCE", "TRUE", "Bootstrap");
    name = run.Container().Sections().title;
  }
  std::string ProductName() const override { return name; }
  void DefinePredefinedComponent() override { calls.push_back("DefinePredefinedComponent"); }
  void PreparePatch(TRunContext&) override { calls.push_back("PreparePatch"); }

  std::vector<std::string> calls;
  std::string name;
  bool maintenance = false;  // the product is installed with this package
};

}  // namespace corvane::test
