// The telnet protocol over arbitrary network bytes, fed in pieces whose
// sizes the input chooses: data never grows past the input, replies stay
// proportional to it, window sizes stay in range, the pieces change nothing
// against one whole feed, and escaping output round-trips through a second
// protocol, in text and in binary.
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
  TelnetProtocol whole;
  whole.Start();
  TelnetInput all;
  whole.Feed(bytes, all);
  if (all.data != in.data || all.reply != in.reply || all.windowChanged != in.windowChanged ||
      !(all.window == in.window)) {
    std::abort();
  }
  // In binary both ways every byte comes back as it was.
  {
    const char doBinary[] = {'\xff', '\xfd', '\0'}, willBinary[] = {'\xff', '\xfb', '\0'};
    TelnetProtocol node, client;
    node.Start();
    client.Start();
    TelnetInput ignored, got;
    node.Feed(std::string_view(doBinary, 3), ignored);
    client.Feed(std::string_view(willBinary, 3), ignored);
    std::string coded;
    for (std::size_t at = 0; at < bytes.size(); at += piece) node.EncodeOnto(bytes.substr(at, piece), coded);
    client.Feed(coded, got);
    if (got.data != bytes) std::abort();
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
