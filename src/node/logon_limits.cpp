/*
 * Keeps a text book of timed events, one to a line, that the logon counts against its limits.
 * UpdateLimitBook ties the parts together: it takes the lock, parses and prunes the book, lets
 * step count or add events, and replaces the file when step returns true. CountSince and LatestOf
 * only read the list step is given.
 */
#include "node/logon_limits.h"


#include <algorithm>

#include "platform/file_lock.h"
#include "platform/files.h"

namespace qov::node {
namespace {

constexpr std::size_t kKeyWidth = 64;

// FormatLimitBook writes a LimitKind as its letter; a kind missing here would be dropped at the
// next read.
bool KnownKind(char c) { return c == 'A' || c == 'N' || c == 'S' || c == 'E'; }

}  // namespace

std::vector<LimitEvent> ParseLimitBook(std::string_view bytes) {
  std::vector<LimitEvent> out;
  while (!bytes.empty()) {
    std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
    std::size_t digits = 0;
    long long at = 0;
    // Eighteen digits always fit a long long; a longer number fails the blank test below and its
    // line is skipped.
    while (digits < line.size() && digits < 18 && line[digits] >= '0' && line[digits] <= '9') {
      at = at * 10 + (line[digits] - '0');
      ++digits;
    }
    // In "1700 A x" digits is 4, the kind stands at 5 and the key starts at 7; the least size, 8,
    // rules out an empty key.
    if (digits == 0 || line.size() < digits + 4 || line[digits] != ' ' || !KnownKind(line[digits + 1]) ||
        line[digits + 2] != ' ') {
      continue;
    }
    std::string_view key = line.substr(digits + 3, kKeyWidth);
    if (key.find_first_of(" \r") != std::string_view::npos) continue;
    out.push_back({at, static_cast<LimitKind>(line[digits + 1]), std::string(key)});
  }
  return out;
}

std::string FormatLimitBook(const std::vector<LimitEvent>& events) {
  std::string out;
  for (const LimitEvent& e : events) {
    out += std::to_string(e.at) + ' ' + static_cast<char>(e.kind) + ' ' + e.key + '\n';
  }
  return out;
}

int CountSince(const std::vector<LimitEvent>& events, LimitKind kind, std::string_view key,
               long long since) {
  return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const LimitEvent& e) {
    return e.kind == kind && e.at >= since && e.key == key;
  }));
}

std::optional<long long> LatestOf(const std::vector<LimitEvent>& events, LimitKind kind,
                                  std::string_view key) {
  std::optional<long long> latest;
  for (const LimitEvent& e : events) {
    if (e.kind == kind && e.key == key && (!latest || e.at > *latest)) latest = e.at;
  }
  return latest;
}

void Prune(std::vector<LimitEvent>& events, long long since) {
  std::erase_if(events, [since](const LimitEvent& e) { return e.at < since; });
  if (events.size() > kMaxLimitEvents) {
    // The cut takes from the front, so the oldest must come first.
    std::stable_sort(events.begin(), events.end(),
                     [](const LimitEvent& a, const LimitEvent& b) { return a.at < b.at; });
    events.erase(events.begin(), events.end() - kMaxLimitEvents);
  }
}

bool UpdateLimitBook(const std::string& nodeDir, long long now, long long keepMs,
                     const std::function<bool(std::vector<LimitEvent>&)>& step) {
  std::string book = nodeDir + std::string(kLimitBookFile);
  platform::FileLock lock = platform::FileLock::Take(book);
  bool locked = lock.held();
  std::vector<LimitEvent> events;
  if (std::optional<std::string> bytes = platform::ReadWholeFile(book)) {
    events = ParseLimitBook(*bytes);
  } else if (locked) {
    // The book is there, empty, from the first call on: a name that is
    // missing is looked for through the whole node directory, which holds
    // a lock file and a directory for every node, on every logon.
    platform::File made = platform::OpenFile(book, platform::OpenMode::Append);
    if (made) (void)made.Close();
  }
  Prune(events, now - keepMs);
  // Without the lock step still gets its counts, but its changes are not saved and the result is
  // false.
  if (!step(events) || !locked) return locked;
  // step may have pushed the list over kMaxLimitEvents.
  Prune(events, now - keepMs);
  std::string fresh = book + ".NEW";
  platform::File out = platform::OpenFile(fresh, platform::OpenMode::Create);
  // The old book stays until the new one is written and closed, so a failure here loses only this
  // change.
  if (!out || !out.Write(FormatLimitBook(events)) || !out.Close()) return false;
  return platform::RenameFile(fresh, book);
}

}  // namespace qov::node
