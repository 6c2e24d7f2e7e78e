// The host's call log, "HOST.LOG", as the last-caller bulletin reads it.
//
// The log is free text except for two shapes: the log-on line of a call
// (its log-on time in positions 1-11 with a ":" at position 3, a "|" at
// position 12, the caller's name in positions 14-44) and the elapsed line
// written when the call ends ("| Elapsed", with the hours two digits at
// offsets 40-41 and the minutes at 43-44 from that "|"). A ":" followed
// nine characters later by "|" marks a log-on line and nothing else.
//
// The last call is looked for in the tail of the log only: the elapsed line
// in the last 2049 bytes, the log-on line there or, block by block, further
// back. Blocks are searched with a little of their neighbours around them,
// so that a log-on line cut by a block boundary is still found whole.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qov::bulletins {

// The size of the blocks the log is searched in, from its end.
constexpr std::size_t kLogBlock = 2049;

struct LastCall {
  std::string time;   // log-on time, blanks removed at both ends
  std::string name;   // the caller's whole name, blanks removed at both ends
  std::string first;  // the name up to its first blank
  std::string last;   // the name after its first blank
  int minutes = 0;    // length of the call
};

// The call length of the last "| Elapsed" line in a block, in minutes;
// nothing when the block holds none. A character at a digit's offset that
// is no digit (or lies past the block) counts as the digit 0.
std::optional<int> ElapsedMinutes(std::string_view block);

// The position of the last ":" in [from, to) of bytes that marks a log-on
// line: a "|" nine characters further on and room for the two characters
// before it. Bytes after `to` may hold that "|".
std::optional<std::size_t> FindLogonColon(std::string_view bytes, std::size_t from,
                                          std::size_t to);

// The values of the log-on line whose ":" stands at colon in bytes. The
// line as read ends at its line end, at the next ":" after that one, or
// after position 44.
LastCall ReadLogonLine(std::string_view bytes, std::size_t colon);

// Reads n bytes of the log at offset into out; false on a read error.
using LogReadAt = std::function<bool(std::uint64_t offset, std::size_t n, std::string& out)>;

// The last call of a log of the given size, or nothing when the tail has no
// elapsed line, the log has no log-on line or cannot be read.
std::optional<LastCall> FindLastCall(std::uint64_t size, const LogReadAt& read);

}  // namespace qov::bulletins
