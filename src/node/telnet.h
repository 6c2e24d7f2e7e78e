// The telnet side of a caller's line: bytes from the network in, keys and
// replies out; bytes for the network escaped on the way back.
//
// The protocol does no I/O. The node feeds it what the socket delivered and
// gets back the caller's data (every negotiation stripped; unless the
// client sends binary, CR NUL and CR LF folded into one CR and NUL dropped),
// the replies the negotiation calls for
// and any new window size. It offers to echo and to suppress go-ahead, so a
// client switches to character mode at once; it asks for the window size and
// for binary transmission both ways. Options are negotiated with the
// four-state rule of each side (no, yes, want-yes, want-no), so a client
// that answers every answer cannot start a loop. A subnegotiation longer
// than any the node understands is dropped unread, so no input grows
// memory.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qov::node {

// Telnet command and option bytes.
enum TelnetByte : std::uint8_t {
  kSe = 240, kNop = 241, kDataMark = 242, kBreak = 243, kInterrupt = 244,
  kAbortOutput = 245, kAreYouThere = 246, kEraseChar = 247, kEraseLine = 248,
  kGoAhead = 249, kSb = 250, kWill = 251, kWont = 252, kDo = 253, kDont = 254,
  kIac = 255,
};
enum TelnetOption : std::uint8_t {
  kOptBinary = 0, kOptEcho = 1, kOptSuppressGoAhead = 3, kOptWindowSize = 31,
};

struct WindowSize {
  int width = 0, height = 0;
  bool operator==(const WindowSize&) const = default;
};

// What one piece of network input gave.
struct TelnetInput {
  std::string data;     // the caller's bytes, for the terminal
  std::string reply;    // negotiation answers, for the network
  bool windowChanged = false;
  WindowSize window;    // valid when windowChanged
};

class TelnetProtocol {
 public:
  // The opening offers: will echo, will and do suppress go-ahead, do window
  // size, will and do binary.
  std::string Start();
  // Feeds network bytes; appends to in.
  void Feed(std::string_view bytes, TelnetInput& in);
  // Escapes bytes for the network: IAC doubled and, while our side is not
  // binary, a CR not followed by LF sent as CR NUL.
  std::string Encode(std::string_view bytes);
  // The same, appended to out.
  void EncodeOnto(std::string_view bytes, std::string& out);

  // Negotiated state, for the node's messages and tests.
  bool weEcho() const { return us_[kOptEcho] == Q::Yes; }
  bool weBinary() const { return us_[kOptBinary] == Q::Yes; }
  bool clientBinary() const { return him_[kOptBinary] == Q::Yes; }
  bool clientSendsWindowSize() const { return him_[kOptWindowSize] == Q::Yes; }

  // The longest subnegotiation kept; longer ones are dropped.
  static constexpr std::size_t kMaxSubnegotiation = 64;
  // Window sizes beyond these are taken as the largest.
  static constexpr int kMaxWidth = 1000, kMaxHeight = 1000;

 private:
  enum class State { Data, Command, Option, Sub, SubCommand };
  enum class Q : std::uint8_t { No, Yes, WantYes, WantNo };

  void Command(std::uint8_t cmd, std::uint8_t opt, TelnetInput& in);
  void Ask(bool ourSide, std::uint8_t opt, std::string& out);
  void EndSub(TelnetInput& in);
  void Data(std::uint8_t byte, TelnetInput& in);

  State state_ = State::Data;
  std::uint8_t command_ = 0;
  bool crSeen_ = false;        // the last data byte was CR
  bool outCr_ = false;         // Encode's last byte was CR
  std::string sub_;
  bool subOverflow_ = false;
  std::array<Q, 256> us_{};    // options on our side (WILL/WONT)
  std::array<Q, 256> him_{};   // options on the client's side (DO/DONT)
};

}  // namespace qov::node
