// A registry in memory: values are what a test puts there; writes and
// deletions are also noted in order.
#pragma once

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "core/registry.h"

namespace corvane::test {

// Places are compared as exact strings, so key paths and value names are case-sensitive. A key
// exists only while some value is stored under exactly that path.
class TFakeRegistry final : public TRegistry {
public:
  using TPlace = std::tuple<TRegistryRoot, std::string, std::string>;  // root, key path, value name
  struct TWrite {
    TRegistryRoot root;
    std::string key, name;
    TRegistryValue value;
  };
  struct TDeletion {
    TRegistryRoot root;
    std::string key, name;  // name empty for a whole key
    bool operator==(const TDeletion&) const = default;
  };

  // Sets a value without noting a write, unlike Write.
  void Put(TRegistryRoot root, const std::string& key, const std::string& name, TRegistryValue value) {
    values[{root, key, name}] = std::move(value);
  }
  std::map<TPlace, TRegistryValue> values;
  std::vector<TWrite> writes;
  std::vector<TDeletion> deletions;
  bool refuseWrites = false;

  TRegistryRead Read(const TRegistryKeyPath& key, const std::string& name) override {
    const auto found = values.find({key.root, key.path, name});
    if (found != values.end()) return {TRegistryReadStatus::Found, found->second};
    // NoValue when other values sit under the same key, NoKey when none do.
    return {KeyExists(key) ? TRegistryReadStatus::NoValue : TRegistryReadStatus::NoKey, {}};
  }
  bool KeyExists(const TRegistryKeyPath& key) override {
    for (const auto& [place, value] : values) {
      if (std::get<0>(place) == key.root && std::get<1>(place) == key.path) return true;
    }
    return false;
  }
  bool Write(const TRegistryKeyPath& key, const std::string& name, const TRegistryValue& value) override {
    // A refused write is neither noted nor stored.
    if (refuseWrites) return false;
    writes.push_back({key.root, key.path, name, value});
    values[{key.root, key.path, name}] = value;
    return true;
  }
  bool DeleteValue(const TRegistryKeyPath& key, const std::string& name) override {
    // The deletion is noted even when nothing was there to erase.
    deletions.push_back({key.root, key.path, name});
    return values.erase({key.root, key.path, name}) > 0;
  }
  bool DeleteKey(const TRegistryKeyPath& key) override {
    deletions.push_back({key.root, key.path, ""});
    // Removes the key's values and those of every subkey; matching on the path plus a backslash
    // keeps "A\BC" when "A\B" is deleted.
    return std::erase_if(values, [&](const auto& entry) {
             const auto& [root, path, name] = entry.first;
             return root == key.root && (path == key.path || path.starts_with(key.path + "\\"));
           }) > 0;
  }
};

}  // namespace corvane::test
