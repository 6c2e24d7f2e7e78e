// The callers' last-read pointers: "LASTREAD.QOV" in the host main
// directory, one line per caller and area, lines ending CR LF:
//
//   caller's name TAB area key TAB text number
//
// The area key is the area's index directory in upper case. The number is
// the highest text number the caller has read there; a message with a
// higher one is new to him. Every writer takes the file's one lock and
// renames a whole new file over the old one; readers take none. Lines that
// cannot be read are dropped at the next write.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qov::messages {

std::string LastReadPath(std::string_view hostMainDirectory);

// The same two operations on the file's bytes: the caller's pointer, and
// the whole new file with it raised.
std::uint16_t LastReadIn(std::string_view fileBytes, std::string_view caller,
                         std::string_view areaKey);
std::string RaisedLastRead(std::string_view fileBytes, std::string_view caller,
                           std::string_view areaKey, std::uint16_t textNumber);

// The caller's pointer in the area; 0 when he has none.
std::uint16_t ReadLastRead(std::string_view hostMainDirectory, std::string_view caller,
                           std::string_view areaKey);

// Moves the caller's pointer up to textNumber (never down). False when the
// file cannot be written.
bool RaiseLastRead(std::string_view hostMainDirectory, std::string_view caller,
                   std::string_view areaKey, std::uint16_t textNumber);

}  // namespace qov::messages
