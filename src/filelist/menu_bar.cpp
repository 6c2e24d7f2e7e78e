/*
 * Draws the one-line menu bar from left to right and maps a key press back to the index of its
 * item. Both functions work on the caller's item list, so they agree on the numbering.
 */
#include "filelist/menu_bar.h"

#include "platform/ascii.h"
#include "platform/screen.h"

namespace qov::filelist {

namespace pf = qov::platform;

unsigned char StatusAttr() { return pf::Attribute(pf::kLightGrey, pf::kBlue); }
unsigned char StatusTextAttr() { return pf::Attribute(pf::kYellow, pf::kBlue); }

void DrawMenuBar(std::span<const MenuItem> items,
                 const std::function<bool(std::size_t)>& highlighted) {
  const int n = static_cast<int>(items.size());
  // Five items, for example, give (78 - 35) / 6 + 2 = 9 blanks before each.
  const int gap = (78 - 7 * n) / (n + 1) + 2;
  const unsigned char bar = StatusAttr();
  const unsigned char hot = StatusTextAttr();
  const unsigned char lit = pf::Attribute(pf::kBlack, pf::kLightGrey);
  int x = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    pf::PutTextAt(x, 0, std::string(static_cast<std::size_t>(gap), ' '), bar);
    x += gap;
    bool on = highlighted(i);
    pf::PutTextAt(x, 0, std::string(1, items[i].letter), on ? lit : hot);
    pf::PutTextAt(x + 1, 0, items[i].rest, on ? lit : bar);
    x += 1 + static_cast<int>(std::string_view(items[i].rest).size());
  }
  // ClearToEndOfLine takes neither colour nor position, so both are set first.
  pf::SetTextAttr(bar);
  pf::GotoXY(x, 0);
  pf::ClearToEndOfLine();
}

int MenuItemOfKey(std::span<const MenuItem> items, int key) {
  // Only the key is folded, so an item's letter must be a capital to be found.
  key = platform::AsciiUpperKey(key);
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].letter == key) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace qov::filelist
