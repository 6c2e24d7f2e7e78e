// Where a call comes from: the socket's peer, or what the program that
// started the front door hands over in its environment.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qov::node {

// An IPv4 or IPv6 address in its usual written form ("::ffff:1.2.3.4"
// reads as "1.2.3.4"; brackets around it are dropped); nothing for any
// other text.
std::optional<std::string> CanonicalAddress(std::string_view text);

// The address from the environment: socat's SOCAT_PEERADDR, systemd's
// REMOTE_ADDR (with Accept=yes), xinetd's REMOTE_HOST, sshd's
// SSH_CONNECTION or SSH_CLIENT (their first word), the first that holds one.
std::optional<std::string> AddressFromEnvironment(const std::function<const char*(const char*)>& get);

// The caller's address: the peer of a network socket on descriptor 0, else
// the environment's; empty when neither tells.
std::string CallerAddress();

}  // namespace qov::node
