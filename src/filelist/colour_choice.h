// The colour choices of the colour screen, without the screen: a working
// copy of the list's three colour slots, the selected field and whether the
// foreground or the background was changed last.
#pragma once

#include "filelist/list_format.h"

namespace qov::filelist {

// Colour names by palette number.
const char* ColourName(int colour);

// N, S and D select a field; F and B step its foreground (0-15) or
// background (0-7) on, wrapping; Q accepts, Esc abandons.
class ColourChoice {
 public:
  explicit ColourChoice(const ListColours& colours) : working_(colours) {}

  enum class Outcome { Continue, Accept, Abandon };
  Outcome Key(int key);

  const ListColours& working() const { return working_; }
  Slot field() const { return field_; }
  bool background() const { return background_; }

 private:
  ListColours working_;
  Slot field_ = kNameSlot;
  bool background_ = false;
};

}  // namespace qov::filelist
