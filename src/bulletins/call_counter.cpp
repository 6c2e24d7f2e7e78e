#include "bulletins/call_counter.h"

#include <string.h>

#include <algorithm>

namespace qov::bulletins {
namespace {

constexpr std::string_view kBaud = "BAUD";
// "BAUD" counts from position 55 of a line on.
constexpr std::size_t kBaudFrom = 54;
constexpr char kCtrlZ = 26;

// The position after the last line end (CR or LF) in bytes, or npos.
std::size_t AfterLastLineEnd(std::string_view bytes) {
  if (bytes.empty()) return std::string_view::npos;
  const void* cr = memrchr(bytes.data(), '\r', bytes.size());
  const void* lf = memrchr(bytes.data(), '\n', bytes.size());
  const char* last = std::max(static_cast<const char*>(cr), static_cast<const char*>(lf));
  if (!last) return std::string_view::npos;
  return static_cast<std::size_t>(last - bytes.data()) + 1;
}

}  // namespace

void CallCounter::Found(std::uint64_t at, std::uint64_t lineStart) {
  std::uint64_t inLine = at - lineStart;
  std::uint64_t inPiece = inLine % kLogLineWidth;
  if (inPiece < kBaudFrom || inPiece + kBaud.size() > kLogLineWidth) return;
  std::uint64_t piece = at - inPiece;
  if (piece == lastCounted_) return;
  lastCounted_ = piece;
  ++count_;
}

void CallCounter::Feed(std::string_view chunk) {
  if (ended_ || chunk.empty()) return;
  if (const void* z = memchr(chunk.data(), kCtrlZ, chunk.size())) {
    chunk = chunk.substr(0, static_cast<std::size_t>(static_cast<const char*>(z) - chunk.data()));
    ended_ = true;
  }

  // A "BAUD" that began before this chunk; it holds no line end, so it
  // belongs to the line that was current there.
  if (!tail_.empty()) {
    std::string joined = tail_ + std::string(chunk.substr(0, kBaud.size() - 1));
    for (std::size_t at = joined.find(kBaud); at != std::string::npos && at < tail_.size();
         at = joined.find(kBaud, at + 1)) {
      Found(chunkStart_ - tail_.size() + at, lineStart_);
    }
  }

  // Each "BAUD" of the chunk, with the start of its line found by looking
  // back only as far as the previous one.
  std::size_t scanned = 0;
  std::uint64_t lineStart = lineStart_;
  const char* base = chunk.data();
  std::size_t at = 0;
  while (at + kBaud.size() <= chunk.size()) {
    const void* hit = memmem(base + at, chunk.size() - at, kBaud.data(), kBaud.size());
    if (!hit) break;
    std::size_t pos = static_cast<std::size_t>(static_cast<const char*>(hit) - base);
    std::size_t after = AfterLastLineEnd(chunk.substr(scanned, pos - scanned));
    if (after != std::string_view::npos) lineStart = chunkStart_ + scanned + after;
    scanned = pos;
    Found(chunkStart_ + pos, lineStart);
    at = pos + 1;
  }
  std::size_t after = AfterLastLineEnd(chunk.substr(scanned));
  lineStart_ = after == std::string_view::npos ? lineStart : chunkStart_ + scanned + after;

  // Keep the last three bytes of the log so far (chunks may be shorter).
  tail_ += chunk.substr(chunk.size() - std::min(chunk.size(), kBaud.size() - 1));
  if (tail_.size() > kBaud.size() - 1) tail_.erase(0, tail_.size() - (kBaud.size() - 1));
  chunkStart_ += chunk.size();
}

std::uint64_t CountCalls(std::string_view log) {
  CallCounter counter;
  counter.Feed(log);
  return counter.count();
}

}  // namespace qov::bulletins
