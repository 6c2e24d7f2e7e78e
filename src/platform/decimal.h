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

// The digits at the start of a text, at most a given number of them (up to
// 19, so the value always fits): how many there were and their value. No
// digit at the start gives 0 and 0.
struct LeadingDecimal {
  std::size_t digits = 0;
  std::uint64_t value = 0;
};
constexpr LeadingDecimal ReadLeadingDecimal(std::string_view text, std::size_t mostDigits) {
  LeadingDecimal out;
  if (mostDigits > 19) mostDigits = 19;
  while (out.digits < mostDigits && out.digits < text.size() && text[out.digits] >= '0' &&
         text[out.digits] <= '9') {
    out.value = out.value * 10 + static_cast<std::uint64_t>(text[out.digits] - '0');
    ++out.digits;
  }
  return out;
}

}  // namespace qov::platform
