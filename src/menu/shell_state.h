// The running shell's state: the caller, what lasts across menus, and the
// one current menu (a sub-menu replaces it; the calling menu is read again
// from its file when the sub-menu ends).
#pragma once

#include "menu/caller_info.h"
#include "menu/menu_file.h"

namespace qov::menu {

inline constexpr const char* kProgramName = "QOVENTR3";
inline constexpr const char* kVersion = "v3.57";
inline constexpr const char* kStartMenu = "QOVENTR3.MNU";

// Sub-menus nest at most this deep; a menu that names itself (or a ring of
// menus) stops here with a message instead of growing without end.
inline constexpr int kMaxMenuDepth = 20;

struct ShellState {
  CallerInfo caller;
  MenuGlobals globals;
  Menu menu;
};

// Reads a menu file into state.menu and reports what is wrong with it; a
// fault in the start menu's first reading ends the program. True when the
// menu can be shown.
bool LoadMenu(const std::string& fileName, ShellState& state);

// The menu screen, from clear screen to prompt.
void DrawMenu(const ShellState& state);

// Reads keys until one names a shown entry; returns it in upper case.
char ReadSelection(const Menu& menu, bool hotKeyMode);

// Types a text file to the caller in pages of 20 lines, then waits for
// RETURN (unless the caller stopped at a More prompt).
void ShowFile(const std::string& name);

// Serves one menu file until the caller leaves it; calls itself for
// sub-menus.
void RunMenu(const std::string& fileName, ShellState& state);

}  // namespace qov::menu
