// Macros in a door's command line pass the caller's values on to the door.
#pragma once

#include <string>
#include <string_view>

#include "menu/caller_info.h"

namespace qov::menu {

// The longest command line a menu entry holds.
inline constexpr std::size_t kCommandLineWidth = 129;

// Replaces the first occurrence (in any case) of each macro, in the order
// "%ANSI", "%FIRST", "%LAST", "%HOTKEY", "%DATELASTON", "%NEWUSER", "%VER",
// "%NODE" (the node number, empty when the host gave none) and "%DROPFILE"
// (the drop file written for this run; see drop_files.h).
// Names are looked for only in the line as the menu gives it: a value once
// inserted is never searched again, whatever the caller typed into it, and
// the text on both sides of an inserted value never joins into a name.
// Characters pushed beyond width are lost.
std::string ExpandMacros(std::string_view line, const CallerInfo& caller,
                         std::size_t width = kCommandLineWidth, std::string_view dropFile = {});

// True when the sysop's line asks for a drop file ("%DROPFILE" in any case).
bool UsesDropFile(std::string_view line);

}  // namespace qov::menu
