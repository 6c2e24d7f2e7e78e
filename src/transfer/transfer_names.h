// File names a caller gives the transfer door: names typed for a download,
// which may only name files inside the file areas, and the names an upload
// arrives with, made fit for an area and its file list.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qov::transfer {

// True when a typed name reaches outside an area's directory: a directory
// part ("\", "/"), a drive (":") or "..".
bool NameLeavesArea(std::string_view typed);

// The name an uploaded file gets in its area: the sender's name without any
// directory part, control bytes, colour codes or characters a DOS name may
// not hold, in upper case, at most 8 characters, a point and at most 3 (the
// part after the last point). Empty when nothing usable is left, or when it
// would be the file list's own name.
std::optional<std::string> SafeUploadName(std::string_view received);

// A name shown to the caller or written to a log: control bytes as "?".
std::string PrintableName(std::string_view name);

}  // namespace qov::transfer
