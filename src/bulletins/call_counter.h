// Counting the calls in the host's call log: the lines that hold "BAUD" at
// position 55 or later.
//
// The log is read as text lines of up to 513 characters (a longer line
// counts as pieces of 513, each a line of its own; Ctrl-Z ends the log).
// The count looks only for "BAUD" and at where each one stands in its line,
// so a log of any size is counted at the speed of a plain search.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qov::bulletins {

constexpr std::size_t kLogLineWidth = 513;

// Fed the log in pieces of any size, in order.
class CallCounter {
 public:
  void Feed(std::string_view chunk);
  std::uint64_t count() const { return count_; }
  // True after a Ctrl-Z: the rest of the log is not looked at.
  bool ended() const { return ended_; }

 private:
  void Found(std::uint64_t at, std::uint64_t lineStart);

  std::uint64_t count_ = 0;
  std::uint64_t chunkStart_ = 0;   // log offset of the next chunk
  std::uint64_t lineStart_ = 0;    // log offset where the current line began
  std::uint64_t lastCounted_ = UINT64_MAX;  // start of the last piece counted
  std::string tail_;               // the last bytes of the log so far
  bool ended_ = false;
};

// The number of calls in a whole log in memory.
std::uint64_t CountCalls(std::string_view log);

}  // namespace qov::bulletins
