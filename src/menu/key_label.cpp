#include "menu/key_label.h"

#include <cctype>

namespace qov::menu {
namespace {

bool SetsColour(std::string_view text) {
  return text.find("^C") != std::string_view::npos || text.find("^c") != std::string_view::npos;
}

// True when the text ends in a caret that starts no code yet; the key put
// after it would become that code's letter.
bool EndsInOpenCaret(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '^') {
      ++i;
      continue;
    }
    if (i + 1 == text.size()) return true;
    i += 2;
  }
  return false;
}

// The key as coded text that writes exactly the key. Two ^A toggles write
// nothing and leave the regions as they were, but end a colour number, so a
// digit key is never taken into a "^C0" or "^X1" in front of it.
std::string LiteralKey(char key) {
  if (key == '^') return "^^";
  if (std::isdigit(static_cast<unsigned char>(key))) return std::string("^A^A") + key;
  return std::string(1, key);
}

}  // namespace

std::string KeyColumn(std::string_view keyTemplate, char key) {
  std::size_t star = keyTemplate.find('*');
  std::string_view before = keyTemplate.substr(0, star);
  std::string_view after =
      star == std::string_view::npos ? std::string_view() : keyTemplate.substr(star + 1);

  std::string shown = std::string(before) + key + std::string(after);
  std::string out = SetsColour(shown) ? "" : "^C0";
  // A caret with nothing after it writes nothing; keep it from taking the key.
  if (EndsInOpenCaret(before)) before.remove_suffix(1);
  out += before;
  out += LiteralKey(key);
  out += after;
  return out;
}

}  // namespace qov::menu
