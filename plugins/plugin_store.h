// What every plug-in of the project does with the engine's texts: read the
// store and the parameter string, answer in the two calls. Header-only, so
// a plug-in stays one library.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/text_rules.h"
#include "script/comma_text.h"
#include "script/variable.h"

namespace corvane::plugin {

class TPluginStore {
public:
  explicit TPluginStore(const char* exported) : variables_(VariablesFromCommaText(exported ? exported : "")) {}

  std::optional<std::string> Find(std::string_view name) const {
    for (const TVariable& variable : variables_) {
      if (EqualIgnoringCase(variable.name, name)) return variable.value;
    }
    return std::nullopt;
  }
  // Defined when missing (upper case, as the engine defines result variables).
  void Set(std::string_view name, std::string_view value) {
    for (TVariable& variable : variables_) {
      if (EqualIgnoringCase(variable.name, name)) {
        variable.value = value;
        return;
      }
    }
    variables_.push_back({UpperCase(name), std::string(value)});
  }
  void Remove(std::string_view name) {
    std::erase_if(variables_, [&](const TVariable& variable) { return EqualIgnoringCase(variable.name, name); });
  }
  std::string Export() const { return ExportCommaText(variables_); }

  // The parameter string's items; an item that is one "$NAME$" token is
  // that variable's value.
  std::vector<std::string> Parameters(const char* parameters) const {
    std::vector<std::string> items = SplitCommaText(parameters ? parameters : "");
    for (std::string& item : items) {
      if (item.size() > 2 && item.front() == '$' && item.back() == '$') {
        if (auto value = Find(std::string_view(item).substr(1, item.size() - 2))) item = *value;
      }
    }
    return items;
  }

private:
  std::vector<TVariable> variables_;
};

// The two calls' answer: the length first, then the text into the buffer.
inline int32_t Answer(const std::string& store, char* output) {
  if (output != nullptr) std::memcpy(output, store.c_str(), store.size() + 1);
  return static_cast<int32_t>(store.size());
}

}  // namespace corvane::plugin
