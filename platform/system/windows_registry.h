// The registry on Windows, through the ANSI calls.
#pragma once

#include "core/registry.h"

namespace corvane {

// Implements the TRegistry interface for Windows: values are read, written and deleted by key path
// and value name, keys can be tested for and deleted, and each write or delete answers success as
// a bool.
class TWindowsRegistry final : public TRegistry {
public:
  TRegistryRead Read(const TRegistryKeyPath& key, const std::string& name) override;
  bool KeyExists(const TRegistryKeyPath& key) override;
  bool Write(const TRegistryKeyPath& key, const std::string& name, const TRegistryValue& value) override;
  bool DeleteValue(const TRegistryKeyPath& key, const std::string& name) override;
  bool DeleteKey(const TRegistryKeyPath& key) override;
};

}  // namespace corvane
