// The engine's own HTTP client on WinINet: HTTP/1.0 requests with the
// engine's user agent and accept header, through the run's proxy, redirects
// followed by WinINet.
#pragma once

#include "media/download.h"

namespace corvane {

class TWinInetTransport final : public THttpTransport {
public:
  // An empty proxy server: a direct connection. A proxy without a port
  // listens on port 80.
  explicit TWinInetTransport(TProxySettings proxy);

  std::optional<THead> Head(const std::string& url) override;
  // A body that ends before its announced length is a broken connection.
  bool Get(const std::string& url, std::optional<uint64_t> rangeStart, TSink& sink) override;

private:
  const TProxySettings proxy_;
};

}  // namespace corvane
