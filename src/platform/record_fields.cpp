/*
 * Copies texts between byte fields and strings, with a NUL stored only when the text falls short
 * of its field.
 */
#include "platform/record_fields.h"

#include <cstring>

namespace qov::platform {

std::string GetText(const std::uint8_t* p, std::size_t capacity) {
  const void* nul = std::memchr(p, 0, capacity);
  std::size_t n = nul ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - p)
                      : capacity;
  return std::string(reinterpret_cast<const char*>(p), n);
}

void PutText(std::uint8_t* p, std::size_t capacity, std::string_view text) {
  std::size_t n = text.size() < capacity ? text.size() : capacity;
  std::memcpy(p, text.data(), n);
  // With n equal to capacity, p[n] would lie just past the field.
  if (n < capacity) p[n] = 0;
}

}  // namespace qov::platform
