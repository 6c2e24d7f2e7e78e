/*
 * Turns key codes into changes of a working copy of the colours and reports whether the choice
 * goes on, is accepted or is dropped.
 */
#include "filelist/colour_choice.h"

#include <array>

#include "platform/ascii.h"

namespace qov::filelist {

namespace {

constexpr std::array<const char*, 16> kColourNames{
    "Black",    "Blue",      "Green",      "Cyan",      "Red",      "Magenta",
    "Brown",    "LightGrey", "DarkGrey",   "LightBlue", "LightGreen", "LightCyan",
    "LightRed", "LightMagenta", "Yellow",  "White"};

}  // namespace

// The mask keeps every int inside the table: 16 gives entry 0, "Black".
const char* ColourName(int colour) { return kColourNames[static_cast<std::size_t>(colour & 15)]; }

ColourChoice::Outcome ColourChoice::Key(int key) {
  key = platform::AsciiUpperKey(key);
  // The slot is bound before the switch, so F and B change the field that earlier keys selected.
  ColourSlot& slot = working_.slots[field_];
  switch (key) {
    case 'N': field_ = kNameSlot; break;
    case 'S': field_ = kSizeSlot; break;
    case 'D': field_ = kDescriptionSlot; break;
    case 'F':
      background_ = false;
      slot.fore = (slot.fore + 1) % 16;
      break;
    case 'B':
      background_ = true;
      slot.back = (slot.back + 1) % 8;
      break;
    case 'Q': return Outcome::Accept;
    case 27: return Outcome::Abandon;
    default: break;
  }
  return Outcome::Continue;
}

}  // namespace qov::filelist
