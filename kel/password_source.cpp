/*
 * Works out the password on the first request and caches the result, its absence included, so the
 * callback runs at most once per TPasswordSource.
 */
#include "kel/password_source.h"

#include <vector>

#include "kel/windows_text.h"

namespace corvane::kel {

TPasswordSource::TPasswordSource(const char* password, TKelPasswordCallback callback)
    : argument_(password ? password : ""), callback_(callback) {}

const std::optional<std::wstring>& TPasswordSource::Password() {
  if (asked_) return password_;
  asked_ = true;
  if (!argument_.empty()) {
    password_ = WideFromAnsi(argument_);
  } else if (callback_) {
    std::vector<char> buffer(KEL_PASSWORD_BUFFER_SIZE, '\0');
    if (callback_(buffer.data()) != 0) {
      // Guarantees a terminating zero even when the callback filled all KEL_PASSWORD_BUFFER_SIZE
      // characters.
      buffer.back() = '\0';
      password_ = WideFromAnsi(buffer.data());
    }
  }
  return password_;
}

HRESULT TPasswordSource::Supply(BSTR* password) {
  *password = nullptr;
  const std::optional<std::wstring>& known = Password();
  if (!known) {
    // This stays set for WasMissing. Later requests return E_ABORT again from the cache without
    // asking.
    missing_ = true;
    return E_ABORT;
  }
  *password = SysAllocString(known->c_str());
  return *password ? S_OK : E_OUTOFMEMORY;
}

}  // namespace corvane::kel
