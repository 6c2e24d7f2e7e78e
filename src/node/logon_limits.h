// The board's book of recent logon events, shared by every node: failed
// passwords by address and by name, sign-ups and error lines by address.
// Each node reads and rewrites it under one lock, so the limits hold for
// the board as a whole, whichever node a caller reaches.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qov::node {

// What an event counts against.
enum class LimitKind : char {
  FailedByAddress = 'A',
  FailedByName = 'N',
  SignUp = 'S',
  ErrorLine = 'E',
};

struct LimitEvent {
  long long at = 0;  // milliseconds since the epoch
  LimitKind kind = LimitKind::FailedByAddress;
  std::string key;   // an address or a name as logons compare it
  bool operator==(const LimitEvent&) const = default;
};

// The book holds at most this many events, the newest.
inline constexpr std::size_t kMaxLimitEvents = 4096;
inline constexpr std::string_view kLimitBookFile = "LOGONS.LIM";

// One event a line, "seconds kind key"; lines that are not events are
// dropped, a key is cut at 64 characters.
std::vector<LimitEvent> ParseLimitBook(std::string_view bytes);
std::string FormatLimitBook(const std::vector<LimitEvent>& events);

// Events of the kind and key at or after since.
int CountSince(const std::vector<LimitEvent>& events, LimitKind kind, std::string_view key,
               long long since);
// The time of the latest such event, or nothing.
std::optional<long long> LatestOf(const std::vector<LimitEvent>& events, LimitKind kind,
                                  std::string_view key);

// Drops events before since and the oldest beyond the book's size.
void Prune(std::vector<LimitEvent>& events, long long since);

// Runs step on the book in the node directory while holding its lock (the
// suite's lock of a shared file, which survives the rename); the
// events older than keepMs before now are gone by then. When step returns true
// the book is written back (a new file renamed over the old, so a kill
// never leaves half a book). False when the book could not be locked or
// written; step has then still seen what could be read.
bool UpdateLimitBook(const std::string& nodeDir, long long now, long long keepMs,
                     const std::function<bool(std::vector<LimitEvent>&)>& step);

}  // namespace qov::node
