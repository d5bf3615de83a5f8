#include "platform/media/windows_media_downloader.h"

#include <windows.h>
#include <urlmon.h>

#include <atomic>
#include <memory>

#include "platform/ansi_text.h"
#include "platform/com_apartment.h"
#include "platform/media/wininet_transport.h"
#include "platform/win_handles.h"

namespace corvane {
namespace {

using TDownloadToCacheFile = HRESULT(WINAPI*)(LPUNKNOWN, LPCSTR, LPSTR, DWORD, DWORD, LPBINDSTATUSCALLBACK);

constexpr int kFirstFailingStatus = 400;

// The destination file of the HTTP client, written as data arrives.
class TWindowsDownloadFile final : public TDownloadFile {
public:
  explicit TWindowsDownloadFile(std::string path) : path_(std::move(path)) {}

  uint64_t Size() override {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExA(path_.c_str(), GetFileExInfoStandard, &data)) return 0;
    return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  }

  bool StartAt(uint64_t offset) override {
    if (!file_) {
      file_.Reset(CreateFileA(path_.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
      if (!file_) return false;
    }
    LARGE_INTEGER position{};
    position.QuadPart = static_cast<LONGLONG>(offset);
    return SetFilePointerEx(file_.Get(), position, nullptr, FILE_BEGIN) && SetEndOfFile(file_.Get());
  }

  bool Append(std::string_view data) override {
    DWORD written = 0;
    return WriteFile(file_.Get(), data.data(), static_cast<DWORD>(data.size()), &written, nullptr) &&
           written == data.size();
  }

private:
  const std::string path_;
  TKernelHandle file_;
};

// Receives the service's reports and the server's status; answers the
// progress callback's wish to stop with E_ABORT. COM interfaces have no
// virtual destructor: COM objects end through Release.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class TBindReports final : public IBindStatusCallback, public IHttpNegotiate {
public:
  TBindReports(const TMessageTable& messages, const TDownloadProgress& progress)
      : reports_(messages), progress_(&progress) {}

  const std::string& CacheFile() const { return reports_.CacheFile(); }
  bool EndOfData() const { return endOfData_; }
  // Less arrived than the service was told would: the connection broke.
  bool Short() const { return total_ > 0 && position_ < total_; }
  DWORD ResponseCode() const { return responseCode_; }

  // The service may keep a reference after its call returned: the reports
  // are made with new and end at their last Release; the progress callback
  // is dropped once the call is over.
  void Detach() { progress_ = nullptr; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IBindStatusCallback)) {
      *object = static_cast<IBindStatusCallback*>(this);
    } else if (IsEqualIID(id, IID_IHttpNegotiate)) {
      *object = static_cast<IHttpNegotiate*>(this);
    } else {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  // IBindStatusCallback
  HRESULT STDMETHODCALLTYPE OnStartBinding(DWORD, IBinding*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetPriority(LONG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OnLowResource(DWORD) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnProgress(ULONG position, ULONG total, ULONG status, LPCWSTR text) override {
    try {
      const std::string extra = text ? AnsiFromWide(text) : std::string();
      std::string line = reports_.Line(static_cast<int>(status), position, total, extra);
      if (TCacheDownloadReports::EndOfData(static_cast<int>(status))) endOfData_ = true;
      position_ = position;
      total_ = total;
      if (!progress_) return E_ABORT;
      return (*progress_)(DownloadPercent(position, total), std::move(line)) ? S_OK : E_ABORT;
    } catch (...) {
      return E_ABORT;
    }
  }
  HRESULT STDMETHODCALLTYPE OnStopBinding(HRESULT, LPCWSTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetBindInfo(DWORD* flags, BINDINFO* info) override {
    if (!flags || !info) return E_INVALIDARG;
    *flags |= BINDF_GETNEWESTVERSION;
    const ULONG size = info->cbSize;
    ZeroMemory(info, size);
    info->cbSize = size;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE OnDataAvailable(DWORD, DWORD, FORMATETC*, STGMEDIUM*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnObjectAvailable(REFIID, IUnknown*) override { return S_OK; }

  // IHttpNegotiate: the server's status, which the service does not judge.
  HRESULT STDMETHODCALLTYPE BeginningTransaction(LPCWSTR, LPCWSTR, DWORD, LPWSTR* additional) override {
    if (additional) *additional = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE OnResponse(DWORD code, LPCWSTR, LPCWSTR, LPWSTR* additional) override {
    if (additional) *additional = nullptr;
    responseCode_ = code;
    return S_OK;
  }

private:
  std::atomic<ULONG> references_ = 1;
  TCacheDownloadReports reports_;
  const TDownloadProgress* progress_;
  bool endOfData_ = false;
  ULONG position_ = 0;
  ULONG total_ = 0;
  DWORD responseCode_ = 0;
};
#pragma GCC diagnostic pop

struct TReleaseReports {
  void operator()(TBindReports* reports) const { reports->Release(); }
};

}  // namespace

TWindowsMediaDownloader::TWindowsMediaDownloader(bool systemDownloader) : systemOn_(systemDownloader) {}

bool TWindowsMediaDownloader::Download(const TDownloadRequest& request, const TMessageTable& messages,
                                       const TDownloadProgress& progress) {
  if (systemOn_.load()) {
    if (void* downloadToCache = urlmon_.Find("URLDownloadToCacheFileA")) {
      return SystemDownload(request, messages, progress, downloadToCache);
    }
    systemOn_.store(false);
  }
  TWinInetTransport transport(request.settings.proxy);
  TWindowsDownloadFile file(request.destination);
  return HttpDownload(transport, file, request.url, request.settings.resume, messages, progress);
}

bool TWindowsMediaDownloader::SystemDownload(const TDownloadRequest& request, const TMessageTable& messages,
                                             const TDownloadProgress& progress, void* downloadToCache) {
  const TComApartment apartment;
  if (!request.settings.resume) {
    const std::lock_guard guard(lock_);
    if (!lastCacheFile_.empty()) DeleteFileA(lastCacheFile_.c_str());
  }
  const std::unique_ptr<TBindReports, TReleaseReports> held(new TBindReports(messages, progress));
  TBindReports& reports = *held;
  std::string cacheFile(MAX_PATH, '\0');
  const HRESULT result = reinterpret_cast<TDownloadToCacheFile>(downloadToCache)(
      nullptr, request.url.c_str(), cacheFile.data(), static_cast<DWORD>(cacheFile.size()), 0, &reports);
  reports.Detach();
  cacheFile.resize(cacheFile.find('\0'));
  // The file the call names is the one written; the one a status 14 report
  // named may not be (Wine names another).
  const std::string source = cacheFile.empty() ? reports.CacheFile() : cacheFile;
  {
    const std::lock_guard guard(lock_);
    lastCacheFile_ = source;
  }
  // The service calls an error page a success: the status tells.
  if (FAILED(result) || reports.ResponseCode() >= kFirstFailingStatus || !reports.EndOfData() || reports.Short()) {
    return false;
  }
  // The cache file is complete once the call has returned.
  if (lstrcmpiA(source.c_str(), request.destination.c_str()) != 0) DeleteFileA(request.destination.c_str());
  return CopyFileA(source.c_str(), request.destination.c_str(), FALSE) != 0;
}

}  // namespace corvane
