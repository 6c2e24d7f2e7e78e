// The telnet protocol over arbitrary network bytes, fed in pieces whose
// sizes the input chooses: data never grows past the input, replies stay
// proportional to it, window sizes stay in range, and escaping output
// round-trips through a second protocol.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "node/telnet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qov::node;
  if (size == 0) return 0;
  std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::size_t piece = data[0] % 17 + 1;
  TelnetProtocol t;
  t.Start();
  TelnetInput in;
  for (std::size_t at = 0; at < bytes.size(); at += piece) t.Feed(bytes.substr(at, piece), in);
  if (in.data.size() > bytes.size()) std::abort();
  if (in.reply.size() > bytes.size() + 3) std::abort();
  if (in.windowChanged && (in.window.width < 1 || in.window.width > TelnetProtocol::kMaxWidth ||
                           in.window.height < 1 || in.window.height > TelnetProtocol::kMaxHeight)) {
    std::abort();
  }
  // What the node sends reads back as the same bytes on the client's side
  // (a client folds CR NUL the same way), apart from NUL and CR pairs.
  std::string sent = t.Encode(bytes);
  TelnetProtocol peer;
  TelnetInput back;
  peer.Feed(sent, back);
  std::string expect;
  bool cr = false;
  for (char c : bytes) {
    bool skip = cr && (c == '\0' || c == '\n');
    cr = false;
    if (skip || c == '\0') continue;
    if (c == '\r') cr = true;
    expect += c;
  }
  if (back.data != expect || !back.reply.empty()) std::abort();
  return 0;
}
