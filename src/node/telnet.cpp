// Telnet options by the four-state rule: an option is asked for only from
// "no", an answer that matches what we wanted settles it silently, and a
// refusal is sent only when it changes something, so the two sides can never
// bounce answers off each other.
#include "node/telnet.h"

#include <cstring>

namespace qov::node {
namespace {

bool WeSupport(std::uint8_t opt) {
  return opt == kOptEcho || opt == kOptSuppressGoAhead || opt == kOptBinary;
}
// The client's echo is refused: the node echoes.
bool ClientMaySupport(std::uint8_t opt) {
  return opt == kOptSuppressGoAhead || opt == kOptBinary || opt == kOptWindowSize;
}

void Send(std::string& out, std::uint8_t cmd, std::uint8_t opt) {
  out += static_cast<char>(kIac);
  out += static_cast<char>(cmd);
  out += static_cast<char>(opt);
}

}  // namespace

std::string TelnetProtocol::Start() {
  std::string out;
  Ask(true, kOptEcho, out);
  Ask(true, kOptSuppressGoAhead, out);
  Ask(false, kOptSuppressGoAhead, out);
  Ask(false, kOptWindowSize, out);
  Ask(true, kOptBinary, out);
  Ask(false, kOptBinary, out);
  return out;
}

void TelnetProtocol::Ask(bool ourSide, std::uint8_t opt, std::string& out) {
  Q& q = ourSide ? us_[opt] : him_[opt];
  if (q != Q::No) return;
  q = Q::WantYes;
  Send(out, ourSide ? kWill : kDo, opt);
}

void TelnetProtocol::Command(std::uint8_t cmd, std::uint8_t opt, TelnetInput& in) {
  bool ourSide = cmd == kDo || cmd == kDont;
  bool enable = cmd == kWill || cmd == kDo;
  Q& q = ourSide ? us_[opt] : him_[opt];
  bool supported = ourSide ? WeSupport(opt) : ClientMaySupport(opt);
  std::uint8_t yes = ourSide ? kWill : kDo;
  std::uint8_t no = ourSide ? kWont : kDont;
  if (enable) {
    switch (q) {
      case Q::No:
        if (supported) {
          q = Q::Yes;
          Send(in.reply, yes, opt);
        } else {
          Send(in.reply, no, opt);
        }
        break;
      case Q::WantYes: q = Q::Yes; break;
      case Q::WantNo: q = Q::No; break;  // our refusal was answered wrongly: stay off
      case Q::Yes: break;
    }
  } else {
    switch (q) {
      case Q::Yes:
        q = Q::No;
        Send(in.reply, no, opt);
        break;
      case Q::WantYes:
      case Q::WantNo: q = Q::No; break;
      case Q::No: break;
    }
  }
}

void TelnetProtocol::EndSub(TelnetInput& in) {
  const auto* s = reinterpret_cast<const unsigned char*>(sub_.data());
  if (!subOverflow_ && sub_.size() == 5 && s[0] == kOptWindowSize) {
    int width = s[1] << 8 | s[2];
    int height = s[3] << 8 | s[4];
    // Zero means the client does not know; keep what we have.
    if (width > 0 && height > 0) {
      in.windowChanged = true;
      in.window = {width < kMaxWidth ? width : kMaxWidth, height < kMaxHeight ? height : kMaxHeight};
    }
  }
  sub_.clear();
  subOverflow_ = false;
}

void TelnetProtocol::Data(std::uint8_t byte, TelnetInput& in) {
  // A client sending binary sends bytes as they are: CR LF, CR NUL and NUL
  // are file data then, not line ends.
  if (clientBinary()) {
    in.data += static_cast<char>(byte);
    return;
  }
  if (crSeen_) {
    crSeen_ = false;
    if (byte == 0 || byte == '\n') return;
  }
  if (byte == 0) return;  // a NUL is no key
  if (byte == '\r') crSeen_ = true;
  in.data += static_cast<char>(byte);
}

void TelnetProtocol::Feed(std::string_view bytes, TelnetInput& in) {
  const char* at = bytes.data();
  const char* end = at + bytes.size();
  while (at < end) {
    // Binary data up to the next IAC is the caller's as it is: one run.
    if (state_ == State::Data && clientBinary()) {
      const void* iac = std::memchr(at, kIac, static_cast<std::size_t>(end - at));
      const char* stop = iac ? static_cast<const char*>(iac) : end;
      in.data.append(at, static_cast<std::size_t>(stop - at));
      at = stop;
      if (at == end) break;
    }
    auto b = static_cast<std::uint8_t>(*at++);
    switch (state_) {
      case State::Data:
        if (b == kIac) {
          state_ = State::Command;
        } else {
          Data(b, in);
        }
        break;
      case State::SubCommand:
        if (b == kSe) {
          EndSub(in);
          state_ = State::Data;
          break;
        }
        if (b == kIac) {
          if (sub_.size() < kMaxSubnegotiation) sub_ += static_cast<char>(b);
          else subOverflow_ = true;
          state_ = State::Sub;
          break;
        }
        // A command inside a subnegotiation ends it unread.
        sub_.clear();
        subOverflow_ = false;
        [[fallthrough]];
      case State::Command:
        state_ = State::Data;
        if (b == kIac) {
          Data(b, in);
        } else if (b >= kWill) {
          command_ = b;
          state_ = State::Option;
        } else if (b == kSb) {
          sub_.clear();
          subOverflow_ = false;
          state_ = State::Sub;
        } else if (b == kInterrupt) {
          Data(3, in);  // as Ctrl-C
        } else if (b == kEraseChar) {
          Data(8, in);  // as Backspace
        }
        // Every other command (NOP, data mark, go-ahead ...) means nothing here.
        break;
      case State::Option:
        Command(command_, b, in);
        state_ = State::Data;
        break;
      case State::Sub:
        if (b == kIac) {
          state_ = State::SubCommand;
        } else if (sub_.size() < kMaxSubnegotiation) {
          sub_ += static_cast<char>(b);
        } else {
          subOverflow_ = true;
        }
        break;
    }
  }
}

std::string TelnetProtocol::Encode(std::string_view bytes) {
  std::string out;
  EncodeOnto(bytes, out);
  return out;
}

void TelnetProtocol::EncodeOnto(std::string_view bytes, std::string& out) {
  if (bytes.empty()) return;
  out.reserve(out.size() + bytes.size() + bytes.size() / 64 + 16);
  if (weBinary()) {
    // Binary: only IAC is doubled, so the plain runs between two go as
    // they are. (The last byte is kept track of, should binary end.)
    const char* at = bytes.data();
    const char* end = at + bytes.size();
    while (at < end) {
      const void* iac = std::memchr(at, kIac, static_cast<std::size_t>(end - at));
      const char* stop = iac ? static_cast<const char*>(iac) + 1 : end;
      out.append(at, static_cast<std::size_t>(stop - at));
      if (iac) out += static_cast<char>(kIac);
      at = stop;
    }
    outCr_ = bytes.back() == '\r';
    return;
  }
  for (char c : bytes) {
    auto b = static_cast<std::uint8_t>(c);
    if (outCr_) {
      outCr_ = false;
      if (b != '\n') out += '\0';
    }
    if (b == kIac) out += static_cast<char>(kIac);
    out += c;
    if (b == '\r') outCr_ = true;
  }
}

}  // namespace qov::node
