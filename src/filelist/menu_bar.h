// The menu bar on the first line of the status window, shared by the list
// editor and the colour screen.
//
// Each of the n items gets (78 - 7n) div (n + 1) + 2 blanks in front of it,
// then its hot letter in yellow and the rest of its short name in light
// grey, on blue; a highlighted item is black on light grey throughout.
#pragma once

#include <functional>
#include <span>
#include <string>

namespace qov::filelist {

struct MenuItem {
  char letter;
  const char* rest;
  const char* help;
};

// Draws the bar on line 0 of the current window and clears the rest of it.
void DrawMenuBar(std::span<const MenuItem> items,
                 const std::function<bool(std::size_t)>& highlighted);

// The item whose hot letter is the key (either case), or -1.
int MenuItemOfKey(std::span<const MenuItem> items, int key);

// Status-line colours.
unsigned char StatusAttr();      // light grey on blue
unsigned char StatusTextAttr();  // yellow on blue

}  // namespace qov::filelist
