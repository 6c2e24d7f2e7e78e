// The node's configuration reader over arbitrary bytes: either a reason or a
// configuration whose values stay in their ranges and fields.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "node/node_config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qov::node;
  std::string error;
  std::optional<NodeConfig> c =
      ParseNodeConfig(std::string_view(reinterpret_cast<const char*>(data), size), &error);
  if (!c) {
    if (error.empty()) std::abort();
    for (char ch : error) {
      if (static_cast<unsigned char>(ch) < 32) std::abort();
    }
    return 0;
  }
  if (c->hostMainDir.empty() || c->hostMainDir.size() > 129 || c->nodeDir.empty() ||
      c->boardDir.size() > 129 || c->shell.size() > 129 || c->nodes < 1 || c->nodes > kMaxNodes ||
      c->newUserLevel < 0 || c->newUserLevel > 255 || c->idleSeconds < 0 || c->timeLimitSeconds < 0 ||
      c->hostVersion.empty() || c->hostVersion.size() > 4 ||
      c->hostVersion.find_first_of(" ,") != std::string::npos) {
    std::abort();
  }
  return 0;
}
