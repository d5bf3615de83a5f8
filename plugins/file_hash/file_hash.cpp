// The "file hash" plug-in: the SHA-256 of a file as 64 lower-case hex
// digits. Parameters: FILE,VARIABLE. VARIABLE receives the digits, or
// "ERROR" when the file cannot be read; a cancel leaves the store as it was.
#include <windows.h>
#include <wincrypt.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "plugins/plugin_contract.h"
#include "plugins/plugin_store.h"

namespace {

using corvane::plugin::TPluginStore;

constexpr DWORD kChunk = 1 << 20;

class TCryptoHash {
public:
  TCryptoHash() {
    if (CryptAcquireContextA(&provider_, nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT))
      CryptCreateHash(provider_, CALG_SHA_256, 0, 0, &hash_);
  }
  ~TCryptoHash() {
    if (hash_) CryptDestroyHash(hash_);
    if (provider_) CryptReleaseContext(provider_, 0);
  }
  TCryptoHash(const TCryptoHash&) = delete;
  TCryptoHash& operator=(const TCryptoHash&) = delete;

  bool Add(const std::vector<BYTE>& data, DWORD size) { return hash_ && CryptHashData(hash_, data.data(), size, 0); }
  std::optional<std::string> HexDigest() {
    BYTE digest[32];
    DWORD size = sizeof(digest);
    if (!hash_ || !CryptGetHashParam(hash_, HP_HASHVAL, digest, &size, 0)) return std::nullopt;
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (DWORD i = 0; i < size; ++i) {
      hex += kDigits[digest[i] >> 4];
      hex += kDigits[digest[i] & 15];
    }
    return hex;
  }

private:
  HCRYPTPROV provider_ = 0;
  HCRYPTHASH hash_ = 0;
};

class TFile {
public:
  explicit TFile(const std::string& path)
      : file_(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr)) {}
  ~TFile() {
    if (Valid()) CloseHandle(file_);
  }
  TFile(const TFile&) = delete;
  TFile& operator=(const TFile&) = delete;
  bool Valid() const { return file_ != INVALID_HANDLE_VALUE; }
  HANDLE Get() const { return file_; }

private:
  HANDLE file_;
};

enum class TOutcome { Done, Failed, Cancelled };

// The digest, reporting progress per chunk; stops when the setup is cancelled.
TOutcome HashFile(const std::string& path, TPluginProgressCallback progress, std::string& digest) {
  const TFile file(path);
  LARGE_INTEGER size{};
  if (!file.Valid() || !GetFileSizeEx(file.Get(), &size)) return TOutcome::Failed;
  TCryptoHash hash;
  std::vector<BYTE> chunk(kChunk);
  int64_t done = 0;
  for (;;) {
    DWORD read = 0;
    if (!ReadFile(file.Get(), chunk.data(), kChunk, &read, nullptr)) return TOutcome::Failed;
    if (read == 0) break;
    if (!hash.Add(chunk, read)) return TOutcome::Failed;
    done += read;
    const auto percent = static_cast<int32_t>(size.QuadPart ? done * 100 / size.QuadPart : 100);
    if (progress && progress(percent, "Computing the file hash") == 0) return TOutcome::Cancelled;
  }
  const std::optional<std::string> hex = hash.HexDigest();
  if (!hex) return TOutcome::Failed;
  digest = *hex;
  return TOutcome::Done;
}

// The new store, or none when cancelled; worked out in the first call and
// kept for the second, which the engine makes right after.
std::optional<std::string> NewStore(const char* variables, const char* parameters, TPluginProgressCallback progress) {
  TPluginStore store(variables);
  const std::vector<std::string> items = store.Parameters(parameters);
  if (items.size() < 2 || items[1].empty()) return std::nullopt;
  std::string digest;
  switch (HashFile(items[0], progress, digest)) {
    case TOutcome::Cancelled:
      return std::nullopt;
    case TOutcome::Failed:
      store.Set(items[1], "ERROR");
      break;
    case TOutcome::Done:
      store.Set(items[1], digest);
      break;
  }
  return store.Export();
}

}  // namespace

extern "C" __declspec(dllexport) int32_t
    __stdcall RunTimeExecute(HWND, const char* variables, const char* parameters, TPluginProgressCallback progress,
                             int32_t*, char* output) {
  // The library is loaded for one command: the two calls share this.
  static std::optional<std::string> answer;
  try {
    if (output == nullptr) answer = NewStore(variables, parameters, progress);
    if (!answer) return -1;
    return corvane::plugin::Answer(*answer, output);
  } catch (...) {
    return -1;  // nothing may cross into the engine
  }
}
