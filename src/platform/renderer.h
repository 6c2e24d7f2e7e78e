// Putting the screen model on a terminal.
//
// The renderer is pure: it turns the picture the terminal shows now and the
// picture it should show into the bytes that get it there (cursor moves,
// SGR colours, glyphs, cursor visibility and shape). Colours are the 16 PC
// foregrounds (SGR 30-37 and 90-97), 8 backgrounds (40-47) and blink (5).
// Every cell goes out as its glyph: 0-31 and 127 as their CP437 pictures,
// never as control bytes, in UTF-8 or, on a CP437 terminal, as the raw byte
// (a control character then as a plain stand-in, and 128-159, which such a
// terminal may take as 8-bit controls, as the plain letter nearest them). Auto-wrap is off while
// the full screen is on, so the last cell never scrolls the terminal.
#pragma once

#include <string>

#include "platform/screen.h"

namespace qov::platform {

struct RenderTarget {
  bool utf8 = true;  // false: raw CP437 bytes
};

// Bytes that take the terminal from `shown` to `next`; a null `shown` draws
// everything (the terminal's contents are unknown).
std::string RenderFrame(const ScreenImage* shown, const ScreenImage& next,
                        const RenderTarget& target);
// Enters the alternate screen, clears it, switches auto-wrap off.
std::string EnterFullScreen();
// Default colours, cursor and wrap back, leaves the alternate screen.
const char* LeaveFullScreen();
// The notice drawn instead of the screen on a terminal smaller than 80 x 25.
std::string TooSmallNotice(int columns, int rows);
// SGR of a PC attribute byte.
std::string AttributeSgr(unsigned char attr);
// One frame of the QOV_SCREEN_DUMP file (format in screen.h).
std::string FormatScreenDump(const ScreenImage& image, int number);

}  // namespace qov::platform
