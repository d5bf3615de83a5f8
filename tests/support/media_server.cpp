/*
 * Reads the media server's state folder, found through CORVANE_BUILD_DIR, to learn its ports and
 * logged requests, and writes the files it serves into that folder's root subfolder. The
 * constructor must succeed first, since every other member builds its paths from state_. Logs are
 * read afresh on each call, so Requests and RequestsFor see everything logged up to that moment.
 */
#include "tests/support/media_server.h"

#include <winsock2.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tests/support/fixture_paths.h"

namespace corvane::test {
namespace {

// A missing or unreadable file yields an empty string, which the constructor takes to mean that no
// server runs.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

TMediaServer::TMediaServer() {
  const char* build = std::getenv("CORVANE_BUILD_DIR");
  if (!build) throw std::runtime_error("CORVANE_BUILD_DIR is not set: run the test through CTest");
  state_ = WinePathOf(std::string(build) + "/media-server/");
  port_ = ReadAll(state_ + "port");
  proxyPort_ = ReadAll(state_ + "proxy-port");
  if (port_.empty()) throw std::runtime_error("no media server runs (see tests/support/media-server)");
}

std::string TMediaServer::Url(const std::string& path) const { return "http://127.0.0.1:" + port_ + "/" + path; }

std::string TMediaServer::Serve(const std::string& name, std::size_t size) const {
  std::string content(size, '\0');
  // The bytes depend only on size and on the name's length, so repeating a call reproduces the
  // same content; each byte is the top eight bits of the next step.
  unsigned value = static_cast<unsigned>(size) * 2654435761u + static_cast<unsigned>(name.size());
  for (char& c : content) {
    value = value * 1103515245u + 12345u;
    c = static_cast<char>(value >> 24);
  }
  Publish(name, content);
  return content;
}

void TMediaServer::Publish(const std::string& name, const std::string& content) const {
  std::ofstream(state_ + "root\\" + name, std::ios::binary) << content;
}

std::vector<std::string> TMediaServer::Requests() const {
  std::vector<std::string> lines;
  std::stringstream text(ReadAll(state_ + "requests.log"));
  for (std::string line; std::getline(text, line);)
    lines.push_back(line);
  return lines;
}

std::vector<std::string> TMediaServer::RequestsFor(const std::string& path) const {
  std::vector<std::string> matching;
  for (const std::string& line : Requests()) {
    const std::size_t space = line.find(' ');
    const std::size_t end = line.find(' ', space + 1);
    // Keeps the lines whose second field, the path, equals "/" + path exactly.
    if (line.substr(space + 1, end - space - 1) == "/" + path) matching.push_back(line);
  }
  return matching;
}

std::string TMediaServer::ProxyLog() const { return ReadAll(state_ + "proxy.log"); }

int TMediaServer::ClosedPort() {
  WSADATA data;
  WSAStartup(MAKEWORD(2, 2), &data);
  const SOCKET probe = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 in the zeroed address lets the system pick a free loopback port; closing the socket
  // then leaves that port with no listener.
  bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  int size = sizeof(address);
  getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
  closesocket(probe);
  WSACleanup();
  return ntohs(address.sin_port);
}

}  // namespace corvane::test
