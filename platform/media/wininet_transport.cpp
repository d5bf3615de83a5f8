/*
 * Carries HEAD and GET requests over WinINet for the download code. Each call cracks the URL into
 * its parts, opens a fresh session, connection and request through TExchange, sends the request
 * with the accept header and reads the numeric status. Head returns that status with the raw
 * Content-Length text. Get hands the status to the sink, streams the body to it chunk by chunk,
 * and checks the byte count against the announced length. Nothing but the proxy settings is kept
 * between calls, so every request opens and closes its own handles.
 */
#include "platform/media/wininet_transport.h"

#include <windows.h>
#include <wininet.h>

#include <vector>

#include "platform/win_handles.h"

namespace corvane {
namespace {

constexpr const char* kUserAgent = "Mozilla/3.0 (compatible)";
constexpr const char* kHttpVersion = "HTTP/1.0";
// Every request carries this header, and Get appends a Range line after it, so it must end in
// CRLF.
constexpr std::string_view kAcceptHeader = "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\n";
// Used when the proxy settings give a server but no port: a server named proxy becomes proxy:80.
constexpr std::string_view kDefaultProxyPort = "80";
// One read's worth: the body goes to the file chunk by chunk.
constexpr DWORD kChunkSize = 256 * 1024;

// Deleter for TOwnedHandle: WinINet handles are released with InternetCloseHandle, whose nonzero
// result means success.
struct TInternetClose {
  bool operator()(HINTERNET handle) const { return InternetCloseHandle(handle) != 0; }
};
using TInternetHandle = TOwnedHandle<HINTERNET, TInternetClose>;

struct TUrlParts {
  INTERNET_SCHEME scheme = INTERNET_SCHEME_HTTP;
  std::string host;
  INTERNET_PORT port = 0;
  std::string user;
  std::string password;
  std::string object;  // path and query
};

// None when WinINet cannot split the URL, or when the scheme is neither HTTP nor HTTPS.
std::optional<TUrlParts> CrackUrl(const std::string& url) {
  // Each buffer has one spare byte for the terminator. The path and extra buffers are sized from
  // the URL itself, since each is a piece of it.
  std::vector<char> host(INTERNET_MAX_HOST_NAME_LENGTH + 1), user(INTERNET_MAX_USER_NAME_LENGTH + 1),
      password(INTERNET_MAX_PASSWORD_LENGTH + 1), path(url.size() + 2), extra(url.size() + 2);
  URL_COMPONENTSA parts{};
  parts.dwStructSize = sizeof(parts);
  parts.lpszHostName = host.data();
  parts.dwHostNameLength = static_cast<DWORD>(host.size());
  parts.lpszUserName = user.data();
  parts.dwUserNameLength = static_cast<DWORD>(user.size());
  parts.lpszPassword = password.data();
  parts.dwPasswordLength = static_cast<DWORD>(password.size());
  parts.lpszUrlPath = path.data();
  parts.dwUrlPathLength = static_cast<DWORD>(path.size());
  parts.lpszExtraInfo = extra.data();
  parts.dwExtraInfoLength = static_cast<DWORD>(extra.size());
  // The explicit length lets WinINet work from url.size() rather than scan for the terminator;
  // flags 0 leave escapes as written.
  if (!InternetCrackUrlA(url.c_str(), static_cast<DWORD>(url.size()), 0, &parts)) return std::nullopt;
  if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) return std::nullopt;
  // The object joins path and extra info so the query survives: path /a/b.kel with extra ?x=1
  // becomes /a/b.kel?x=1.
  TUrlParts cracked{parts.nScheme, host.data(),     parts.nPort,
                    user.data(),   password.data(), std::string(path.data()) + extra.data()};
  // A URL that names only the host gives an empty path, but the request line needs at least a
  // slash.
  if (cracked.object.empty()) cracked.object = "/";
  return cracked;
}

// A session, a connection and a request, open for one HTTP exchange.
class TExchange {
public:
  // A step that fails leaves the later handles empty, and Send then reports no status; the
  // constructor itself signals nothing.
  TExchange(const TProxySettings& proxy, const TUrlParts& url, const char* verb) {
    if (proxy.server.empty()) {
      session_.Reset(InternetOpenA(kUserAgent, INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0));
    } else {
      // With server proxy and an empty port this gives proxy:80; with port 8080 it gives
      // proxy:8080.
      const std::string proxyName =
          proxy.server + ":" + (proxy.port.empty() ? std::string(kDefaultProxyPort) : proxy.port);
      // An empty bypass list: loopback addresses go through the proxy too.
      session_.Reset(InternetOpenA(kUserAgent, INTERNET_OPEN_TYPE_PROXY, proxyName.c_str(), "", 0));
    }
    if (!session_) return;
    connection_.Reset(
        InternetConnectA(session_.Get(), url.host.c_str(), url.port, url.user.empty() ? nullptr : url.user.c_str(),
                         url.password.empty() ? nullptr : url.password.c_str(), INTERNET_SERVICE_HTTP, 0, 0));
    if (!connection_) return;
    // Proxy credentials are set on the connection before the request is opened from it; with no
    // proxy user, none are set.
    if (!proxy.user.empty()) {
      InternetSetOptionA(connection_.Get(), INTERNET_OPTION_PROXY_USERNAME, const_cast<char*>(proxy.user.c_str()),
                         static_cast<DWORD>(proxy.user.size()));
      InternetSetOptionA(connection_.Get(), INTERNET_OPTION_PROXY_PASSWORD, const_cast<char*>(proxy.password.c_str()),
                         static_cast<DWORD>(proxy.password.size()));
    }
    // The archive is written once, to its destination: not again into the
    // cache, and never taken from it.
    DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_UI;
    // WinINet is told at open time that an https URL needs a secure channel.
    if (url.scheme == INTERNET_SCHEME_HTTPS) flags |= INTERNET_FLAG_SECURE;
    request_.Reset(
        HttpOpenRequestA(connection_.Get(), verb, url.object.c_str(), kHttpVersion, nullptr, nullptr, flags, 0));
  }

  // Sends the request with the extra headers; the status, or none when the
  // server was not reached.
  std::optional<int> Send(const std::string& headers) {
    // A request that failed to open in the constructor ends here.
    if (!request_) return std::nullopt;
    if (!HttpSendRequestA(request_.Get(), headers.c_str(), static_cast<DWORD>(headers.size()), nullptr, 0)) {
      return std::nullopt;
    }
    DWORD status = 0;
    DWORD size = sizeof(status);
    // HTTP_QUERY_FLAG_NUMBER returns the status as a DWORD instead of text, so size is the size of
    // that number.
    if (!HttpQueryInfoA(request_.Get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr)) {
      return std::nullopt;
    }
    return static_cast<int>(status);
  }

  // None when the query fails, including when the header is absent or its text does not fit in 32
  // characters.
  std::optional<std::string> ContentLength() {
    std::string text(32, '\0');
    DWORD size = static_cast<DWORD>(text.size());
    if (!HttpQueryInfoA(request_.Get(), HTTP_QUERY_CONTENT_LENGTH, text.data(), &size, nullptr)) return std::nullopt;
    // On success, size holds the text length without its terminator, so resize drops the unused
    // zeros.
    text.resize(size);
    return text;
  }

  HINTERNET Request() const { return request_.Get(); }

private:
  // Closed in reverse: request, connection, session.
  TInternetHandle session_;
  TInternetHandle connection_;
  TInternetHandle request_;
};

}  // namespace

TWinInetTransport::TWinInetTransport(TProxySettings proxy) : proxy_(std::move(proxy)) {}

// A status without a Content-Length header leaves that part of the result empty.
std::optional<THttpTransport::THead> TWinInetTransport::Head(const std::string& url) {
  const std::optional<TUrlParts> parts = CrackUrl(url);
  if (!parts) return std::nullopt;
  TExchange exchange(proxy_, *parts, "HEAD");
  const std::optional<int> status = exchange.Send(std::string(kAcceptHeader));
  if (!status) return std::nullopt;
  return THead{*status, exchange.ContentLength()};
}

// True only when the body was read to its end and, if a length was announced, exactly that many
// bytes arrived. It is false on any transport error or when the sink refuses Begin or Data.
bool TWinInetTransport::Get(const std::string& url, std::optional<uint64_t> rangeStart, TSink& sink) {
  const std::optional<TUrlParts> parts = CrackUrl(url);
  if (!parts) return false;
  TExchange exchange(proxy_, *parts, "GET");
  std::string headers(kAcceptHeader);
  // A resume from offset 1000 sends "Range: bytes=1000-", and the status that comes back goes to
  // Begin.
  if (rangeStart) headers += "Range: bytes=" + std::to_string(*rangeStart) + "-\r\n";
  const std::optional<int> status = exchange.Send(headers);
  if (!status || !sink.Begin(*status)) return false;
  // A missing header is passed on as empty text; when no length results, any byte count is
  // accepted at the end.
  const std::optional<uint64_t> expected = ParseContentLength(exchange.ContentLength().value_or(""));
  std::vector<char> buffer(kChunkSize);
  uint64_t received = 0;
  for (;;) {
    DWORD read = 0;
    // A read error partway through fails the whole Get; bytes already handed to the sink stay with
    // it.
    if (!InternetReadFile(exchange.Request(), buffer.data(), kChunkSize, &read)) return false;
    // A successful read of zero bytes marks the end of the body.
    if (read == 0) break;
    received += read;
    if (!sink.Data(std::string_view(buffer.data(), read))) return false;
  }
  // For example, Content-Length 1000 with only 600 bytes received returns false.
  return !expected || received == *expected;
}

}  // namespace corvane
