// The web server and proxy of tests/support/media-server, as Windows-side
// tests see them: their ports, the folder they serve, their logs.
#pragma once

#include <string>
#include <vector>

namespace corvane::test {

class TMediaServer {
public:
  // The running server of this test run (CTest's media_server fixture).
  TMediaServer();

  // "http://127.0.0.1:PORT/" + path.
  std::string Url(const std::string& path) const;
  // Writes a file of that size the server then serves at "/" + name;
  // returns its content.
  std::string Serve(const std::string& name, std::size_t size) const;
  void Publish(const std::string& name, const std::string& content) const;
  // The requests logged since the server started: "METHOD PATH RANGE STATUS SENT".
  std::vector<std::string> Requests() const;
  // Requests of one path (prefixes included), in order.
  std::vector<std::string> RequestsFor(const std::string& path) const;
  std::string ProxyHost() const { return "127.0.0.1"; }
  const std::string& ProxyPort() const { return proxyPort_; }
  std::string ProxyLog() const;
  // A loopback port nothing listens on.
  static int ClosedPort();

private:
  std::string state_;  // Windows path with a trailing backslash
  std::string port_;
  std::string proxyPort_;
};

inline constexpr const char* kProxyUser = "corvane";
inline constexpr const char* kProxyPassword = "proxy-pass";

}  // namespace corvane::test
