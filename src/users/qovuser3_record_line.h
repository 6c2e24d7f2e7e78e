// How QOVUSER3 shows a user record on its one scrolling line: the fields
// back to back, each left-justified in its column; the password as stars.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/record_fields.h"
#include "users/user_record.h"

namespace qov::users {

// Text from the user file as the console may show it: control characters
// (0-31, 127) become "?", so a name can never drive the sysop's terminal.
std::string ConsoleSafe(std::string_view text);

// The text followed by blanks up to the width; a longer text is kept whole.
std::string LeftJustified(std::string_view text, std::size_t width);

// The name as the purge and the kill messages show it: safe, 41 columns.
std::string NameColumn(const UserRecord& record);

// "B", "P", "F" for the editors 1 to 3, a blank for 0 and anything else.
char EditorLetter(std::uint8_t editor);

// The day right-justified in two columns, "/", the month as two digits,
// "/", the last two digits of the year; empty for no date.
// A month or day outside its range shows as its stored number.
std::string DateColumn(platform::PackedDate date);

// The whole record line, without a line end.
std::string RecordLine(const UserRecord& record);

}  // namespace qov::users
