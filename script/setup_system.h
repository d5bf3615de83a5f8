// What the start of a run asks of the machine it runs on, so that the run's
// initialisation and the product-instance logic are tested with fakes.
#pragma once

#include "core/case_mapping.h"
#include "core/file_system.h"
#include "core/registry.h"
#include "core/shell_folders.h"
#include "core/system_facts.h"

namespace corvane {

struct TSetupSystem {
  TFileSystem& files;
  TRegistry& registry;
  TShellFolders& shellFolders;
  TSystemFacts& facts;
  TCaseMapping& letterCase;
};

}  // namespace corvane
