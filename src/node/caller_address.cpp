/*
 * Finds the caller's address, asking the socket on descriptor 0 first and the environment second.
 * Environment values are parsed and written out again by CanonicalAddress, so host names and other
 * text there are passed over.
 */
#include "node/caller_address.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdlib>
#include <cstring>

namespace qov::node {

std::optional<std::string> CanonicalAddress(std::string_view text) {
  if (text.size() >= 2 && text.front() == '[' && text.back() == ']') text = text.substr(1, text.size() - 2);
  if (text.empty() || text.size() > 64) return std::nullopt;
  // inet_pton needs a terminated string, which a view does not promise.
  std::string s(text);
  char out[INET6_ADDRSTRLEN];
  in_addr v4;
  if (inet_pton(AF_INET, s.c_str(), &v4) == 1) return inet_ntop(AF_INET, &v4, out, sizeof out);
  in6_addr v6;
  if (inet_pton(AF_INET6, s.c_str(), &v6) != 1) return std::nullopt;
  if (IN6_IS_ADDR_V4MAPPED(&v6)) {
    std::memcpy(&v4, v6.s6_addr + 12, 4);
    return inet_ntop(AF_INET, &v4, out, sizeof out);
  }
  return inet_ntop(AF_INET6, &v6, out, sizeof out);
}

std::optional<std::string> AddressFromEnvironment(const std::function<const char*(const char*)>& get) {
  for (const char* name : {"SOCAT_PEERADDR", "REMOTE_ADDR", "REMOTE_HOST", "SSH_CONNECTION", "SSH_CLIENT"}) {
    const char* value = get(name);
    if (!value) continue;
    std::string_view v(value);
    v = v.substr(0, v.find(' '));
    if (std::optional<std::string> a = CanonicalAddress(v)) return a;
  }
  return std::nullopt;
}

std::string CallerAddress() {
  sockaddr_storage peer{};
  socklen_t len = sizeof peer;
  // This fails when descriptor 0 is a pipe or terminal; those, and sockets of other families, go
  // on to the environment.
  if (getpeername(0, reinterpret_cast<sockaddr*>(&peer), &len) == 0) {
    char out[INET6_ADDRSTRLEN] = "";
    if (peer.ss_family == AF_INET) {
      auto* in = reinterpret_cast<sockaddr_in*>(&peer);
      if (inet_ntop(AF_INET, &in->sin_addr, out, sizeof out)) return out;
    } else if (peer.ss_family == AF_INET6) {
      auto* in = reinterpret_cast<sockaddr_in6*>(&peer);
      if (inet_ntop(AF_INET6, &in->sin6_addr, out, sizeof out)) return CanonicalAddress(out).value_or(out);
    }
  }
  return AddressFromEnvironment([](const char* name) { return std::getenv(name); }).value_or("");
}

}  // namespace qov::node
