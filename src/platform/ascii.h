// ASCII letters and blanks: names, keys, switches and settings compare and
// trim only the ASCII letters and the blank, whatever the C library's
// locale, so code page 437 letters always stay as they are.
#pragma once

#include <string>
#include <string_view>

namespace qov::platform {

constexpr char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// A key code: a lower-case letter's byte in upper case, every other key
// (extended ones too) unchanged.
constexpr int AsciiUpperKey(int key) { return key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key; }

inline std::string AsciiUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = AsciiUpper(c);
  return out;
}

// A control byte: the C0 controls 0-31 and DEL.
constexpr bool IsControlByte(char c) {
  auto b = static_cast<unsigned char>(c);
  return b < 32 || b == 127;
}

// Outside text made inert for a log line, a screen or a one-line file:
// every control byte becomes the replacement, or is left out when the
// replacement is NUL. Other bytes (code page 437 letters too) stay.
inline std::string InertText(std::string_view text, char replacement = '?') {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (!IsControlByte(c)) {
      out += c;
    } else if (replacement != '\0') {
      out += replacement;
    }
  }
  return out;
}

// The text without the blanks at either end.
constexpr std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace qov::platform
