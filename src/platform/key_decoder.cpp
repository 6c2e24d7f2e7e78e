// Sequence tables for the keys of xterm, VT220-style terminals and the
// Linux console.
#include "platform/key_decoder.h"

#include <string_view>

namespace qov::platform {
namespace {

struct SequenceKey {
  std::string_view params;  // what stands between ESC [ and the final byte
  char final;
  int scan;
};

constexpr SequenceKey kCsiKeys[] = {
    {"", 'A', kUp},      {"", 'B', kDown},     {"", 'C', kRight},   {"", 'D', kLeft},
    {"", 'H', kHome},    {"", 'F', kEnd},      {"1", '~', kHome},   {"7", '~', kHome},
    {"4", '~', kEnd},    {"8", '~', kEnd},     {"2", '~', kIns},    {"3", '~', kDel},
    {"5", '~', kPgUp},   {"6", '~', kPgDn},    {"1;5", 'D', kCtrlLeft},
    {"1;5", 'C', kCtrlRight}, {"1;5", 'F', kCtrlEnd}, {"4;5", '~', kCtrlEnd},
    {"11", '~', 59},     {"12", '~', 60},      {"13", '~', 61},     {"14", '~', 62},
    {"15", '~', 63},     {"17", '~', 64},      {"18", '~', 65},     {"19", '~', 66},
    {"20", '~', 67},     {"21", '~', 68},
    // The Linux console's F1 to F5.
    {"[", 'A', 59},      {"[", 'B', 60},       {"[", 'C', 61},      {"[", 'D', 62},
    {"[", 'E', 63},
};

constexpr SequenceKey kSs3Keys[] = {
    {"", 'A', kUp},  {"", 'B', kDown}, {"", 'C', kRight}, {"", 'D', kLeft},
    {"", 'H', kHome}, {"", 'F', kEnd}, {"", 'P', 59},     {"", 'Q', 60},
    {"", 'R', 61},   {"", 'S', 62},
};

void Extended(int scan, std::vector<int>& out) {
  out.push_back(0);
  out.push_back(scan);
}

}  // namespace

void KeyDecoder::Feed(unsigned char byte, std::vector<int>& out) {
  switch (state_) {
    case State::Ground:
      if (byte == 27) {
        state_ = State::Escape;
      } else if (byte != 0) {  // a raw NUL would look like an extended key
        out.push_back(byte == 127 ? 8 : byte);
      }
      return;
    case State::Escape:
      if (byte == '[') {
        state_ = State::Csi;
        params_.clear();
      } else if (byte == 'O') {
        state_ = State::Ss3;
      } else {
        // Esc, then the byte as a key of its own.
        state_ = State::Ground;
        out.push_back(27);
        Feed(byte, out);
      }
      return;
    case State::Ss3:
      state_ = State::Ground;
      for (const SequenceKey& k : kSs3Keys) {
        if (k.final == static_cast<char>(byte)) return Extended(k.scan, out);
      }
      return;
    case State::Csi:
      // The Linux console's "ESC [ [ x" keeps one "[" as a parameter.
      if ((byte >= 0x20 && byte <= 0x3F) || (byte == '[' && params_.empty())) {
        if (params_.size() < 16) params_ += static_cast<char>(byte);
        return;
      }
      state_ = State::Ground;
      if (byte >= 0x40 && byte <= 0x7E) FinishCsi(byte, out);
      // Anything else ends the sequence without a key.
      return;
  }
}

void KeyDecoder::FinishCsi(unsigned char final, std::vector<int>& out) {
  for (const SequenceKey& k : kCsiKeys) {
    if (k.final == static_cast<char>(final) && k.params == params_) {
      return Extended(k.scan, out);
    }
  }
}

void KeyDecoder::Timeout(std::vector<int>& out) {
  if (state_ == State::Escape) out.push_back(27);
  state_ = State::Ground;
  params_.clear();
}

}  // namespace qov::platform
