/*
 * Finds the most recent call by reading the log backwards through the caller's read function.
 * FindLastCall first takes the call length from the final block and gives up if there is none,
 * then moves a window towards the start until FindLogonColon reports a hit, which ReadLogonLine
 * cuts into time and names. ReadLogonLine needs two bytes before its colon, and FindLogonColon
 * guarantees them by never returning a position below 2.
 */
#include "bulletins/host_log.h"

#include <algorithm>

#include "bulletins/bulletin_text.h"

namespace qov::bulletins {
namespace {

constexpr std::string_view kElapsed = "| Elapsed";
// From the ":" at position 3: the "|" at position 12 and the name's end at 44.
constexpr std::size_t kBarOffset = 9;
constexpr std::size_t kLineBeforeColon = 2;
constexpr std::size_t kLogonWidth = 44;
// Bytes after a block that a log-on line starting in it can reach.
constexpr std::size_t kReachAfter = kLogonWidth - kLineBeforeColon;

int DigitAt(std::string_view bytes, std::size_t at) {
  if (at >= bytes.size()) return 0;
  char c = bytes[at];
  return c >= '0' && c <= '9' ? c - '0' : 0;
}

}  // namespace

std::optional<int> ElapsedMinutes(std::string_view block) {
  std::size_t bar = block.rfind(kElapsed);
  if (bar == std::string_view::npos) return std::nullopt;
  // Digits "01" and "07" give 1 * 60 + 7 = 67 minutes.
  int hours = DigitAt(block, bar + 40) * 10 + DigitAt(block, bar + 41);
  int minutes = DigitAt(block, bar + 43) * 10 + DigitAt(block, bar + 44);
  return hours * 60 + minutes;
}

std::optional<std::size_t> FindLogonColon(std::string_view bytes, std::size_t from,
                                          std::size_t to) {
  to = std::min(to, bytes.size());
  from = std::max(from, kLineBeforeColon);
  std::size_t at = to;
  while (at > from) {
    // Searching from at - 1 steps past the colon just rejected; at is above from, which is at
    // least 2, so the subtraction can't wrap.
    std::size_t colon = bytes.rfind(':', at - 1);
    if (colon == std::string_view::npos || colon < from) break;
    if (colon + kBarOffset < bytes.size() && bytes[colon + kBarOffset] == '|') return colon;
    at = colon;
  }
  return std::nullopt;
}

LastCall ReadLogonLine(std::string_view bytes, std::size_t colon) {
  std::string_view line = bytes.substr(colon - kLineBeforeColon, kLogonWidth);
  // Starts behind the time's own colon, which would otherwise end the line at once.
  std::size_t end = line.find_first_of(":\r\n", kLineBeforeColon + 1);
  if (end != std::string_view::npos) line = line.substr(0, end);
  LastCall call;
  call.time = TrimBlanks(line.substr(0, 11));
  // The min keeps substr in range when the line stops at its "|", 12 characters long; the name is
  // then empty.
  call.name = TrimBlanks(line.substr(std::min<std::size_t>(13, line.size())));
  std::size_t blank = call.name.find(' ');
  // A name without a blank serves as both first and last name.
  call.first = blank == std::string::npos ? call.name : call.name.substr(0, blank);
  call.last = blank == std::string::npos ? call.name : call.name.substr(blank + 1);
  return call;
}

std::optional<LastCall> FindLastCall(std::uint64_t size, const LogReadAt& read) {
  std::uint64_t blockStart = size > kLogBlock ? size - kLogBlock : 0;
  std::string bytes;
  if (!read(blockStart, static_cast<std::size_t>(size - blockStart), bytes)) return std::nullopt;
  std::optional<int> minutes = ElapsedMinutes(bytes);
  if (!minutes) return std::nullopt;

  // Walk back block by block; each window holds the block and the bytes
  // around it that a log-on line starting in the block can reach.
  std::uint64_t blockEnd = size;
  for (;;) {
    // A block starting at 2951 is read from 2949, so from becomes 2 and a colon on the block's
    // first byte still has its two characters.
    std::uint64_t windowStart = blockStart >= kLineBeforeColon ? blockStart - kLineBeforeColon : 0;
    std::uint64_t windowEnd = std::min<std::uint64_t>(size, blockEnd + kReachAfter);
    if (!read(windowStart, static_cast<std::size_t>(windowEnd - windowStart), bytes)) {
      return std::nullopt;
    }
    std::size_t from = static_cast<std::size_t>(blockStart - windowStart);
    std::size_t to = static_cast<std::size_t>(blockEnd - windowStart);
    if (std::optional<std::size_t> colon = FindLogonColon(bytes, from, to)) {
      LastCall call = ReadLogonLine(bytes, *colon);
      call.minutes = *minutes;
      return call;
    }
    if (blockStart == 0) return std::nullopt;
    // Blocks adjoin without overlap: a log of 5000 bytes is searched from 2951, then 902, then 0,
    // where the loop ends.
    blockEnd = blockStart;
    blockStart = blockStart > kLogBlock ? blockStart - kLogBlock : 0;
  }
}

}  // namespace qov::bulletins
