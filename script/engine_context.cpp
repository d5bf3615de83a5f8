/*
 * Builds the process-wide context. Members are initialised in declaration order, so messages and
 * flags exist before store takes them. store gets the override names from the member options,
 * because the constructor's parameter has already been moved from.
 */
#include "script/engine_context.h"

namespace corvane {
namespace {

std::vector<std::string> OverrideNames(const TStartOptions& options) {
  std::vector<std::string> names;
  for (const auto& [name, value] : options.overrides) {
    names.push_back(name);
  }
  return names;
}

}  // namespace

TEngineContext::TEngineContext(TStartOptions startOptions)
    : options(std::move(startOptions)), store(messages, flags, OverrideNames(options)) {
  // Copied after construction, so the store sees the flag only through its reference to flags.
  flags.silent = options.silent;
}

TEngineContext::TEngineContext(TStartOptions startOptions, const TCaseMapping& letterCase)
    : options(std::move(startOptions)), store(messages, flags, OverrideNames(options), letterCase) {
  flags.silent = options.silent;
}

}  // namespace corvane
