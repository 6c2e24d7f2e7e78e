// Code page 437 to Unicode.
#pragma once

#include <string>
#include <string_view>

namespace qov::platform {

// The Unicode character of a CP437 byte; 0-31 and 127 give their pictures
// (smileys, arrows, the house), as a PC screen shows them.
char32_t Cp437Glyph(unsigned char byte);
// UTF-8 of a code point.
void AppendUtf8(std::string& out, char32_t cp);
// Translates bytes 128-255 to UTF-8; control bytes and ASCII pass unchanged.
std::string Cp437ToUtf8(std::string_view bytes);
// The CP437 byte of a character typed in UTF-8: ASCII as it is, a character
// that code page 437 has as its byte, anything else (and a broken sequence)
// as "?". What a CP437 name typed on a UTF-8 terminal is stored as.
std::string Utf8ToCp437(std::string_view utf8);
// A letter in upper case: ASCII and the code page's accented letters that
// have an upper case in it (ä Ä, ö Ö, ü Ü, é É, å Å, æ Æ, ç Ç, ñ Ñ).
char Cp437Upper(char c);
// The byte a terminal that takes raw bytes is sent for a CP437 character:
// 128-159 (the accented letters Ç to ƒ) are 8-bit controls to many such
// terminals (0x9B opens a control sequence), so they go as the plain letter
// nearest them; every other byte goes as it is.
char Cp437ForRawTerminal(unsigned char byte);
// Cp437ForRawTerminal over a whole text.
std::string Cp437ToRawTerminal(std::string_view bytes);

}  // namespace qov::platform
