// Decimal numbers from outside (settings, command words, record lines,
// file names): the whole text must be digits, and the value may not pass
// its bound, so no sign, blank, empty text or overflow ever reads as a
// number.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace qov::platform {

// The number the text spells, from 0 to most; nothing for any other text.
constexpr std::optional<std::uint64_t> ParseDecimal(std::string_view text, std::uint64_t most) {
  if (text.empty()) return std::nullopt;
  std::uint64_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    auto digit = static_cast<std::uint64_t>(c - '0');
    if (n > most / 10) return std::nullopt;
    n *= 10;
    if (digit > most - n) return std::nullopt;
    n += digit;
  }
  return n;
}

}  // namespace qov::platform
