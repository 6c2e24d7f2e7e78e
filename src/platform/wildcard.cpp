// The pattern is cut at its stars into segments of literals and "?". The
// first segment must match at the start of the text unless the pattern
// begins with a star, the last one at the end unless it ends with one, and
// every segment between goes to its leftmost place after the one before:
// taking the leftmost place never loses a match, so no backtracking is
// needed. A segment is looked for with memchr on its first letter in both
// cases, which keeps long searches close to the speed of a plain scan.
#include "platform/wildcard.h"

#include <algorithm>
#include <cstring>

namespace qov::platform {
namespace {

unsigned char Upper(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }
unsigned char Lower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

const std::size_t kNone = std::string_view::npos;

// The first place of c in [p, p + n), or kNone.
std::size_t FindByte(const char* p, std::size_t n, unsigned char c) {
  const void* hit = n ? std::memchr(p, c, n) : nullptr;
  return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - p) : kNone;
}

}  // namespace

void WildcardPattern::Assign(std::string_view pattern) {
  tokens_.clear();
  segments_.clear();
  hasStar_ = leadingStar_ = trailingStar_ = false;
  std::size_t start = 0;
  auto endSegment = [&] {
    if (tokens_.size() > start) segments_.push_back({start, tokens_.size() - start});
    start = tokens_.size();
  };
  bool lastWasStar = false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(pattern[i]);
    lastWasStar = false;
    if (c == static_cast<unsigned char>(kLiteralMark) && i + 1 < pattern.size()) {
      tokens_.push_back({false, Upper(static_cast<unsigned char>(pattern[++i]))});
    } else if (c == '*') {
      if (i == 0) leadingStar_ = true;
      hasStar_ = lastWasStar = true;
      endSegment();
    } else {
      tokens_.push_back({c == '?', Upper(c)});
    }
  }
  trailingStar_ = lastWasStar;
  endSegment();
}

bool WildcardPattern::MatchAt(const Segment& s, std::string_view text, std::size_t at) const {
  for (std::size_t k = 0; k < s.size; ++k) {
    const Token& t = tokens_[s.first + k];
    if (!t.anyOne && Upper(static_cast<unsigned char>(text[at + k])) != t.ch) return false;
  }
  return true;
}

std::size_t WildcardPattern::Find(const Segment& s, std::string_view text, std::size_t from,
                                  std::size_t to) const {
  if (to < from || to - from < s.size) return kNone;
  std::size_t last = to - s.size;  // the last place the segment can start
  const Token& head = tokens_[s.first];
  if (head.anyOne) {
    for (std::size_t at = from; at <= last; ++at)
      if (MatchAt(s, text, at)) return at;
    return kNone;
  }
  unsigned char upper = head.ch, lower = Lower(head.ch);
  const char* p = text.data();
  std::size_t nextUpper = kNone, nextLower = kNone;
  std::size_t at = from;
  while (at <= last) {
    std::size_t span = last + 1 - at;
    if (nextUpper == kNone || nextUpper < at) {
      std::size_t hit = FindByte(p + at, span, upper);
      nextUpper = hit == kNone ? to : at + hit;
    }
    if (lower == upper) {
      nextLower = nextUpper;
    } else if (nextLower == kNone || nextLower < at) {
      std::size_t hit = FindByte(p + at, span, lower);
      nextLower = hit == kNone ? to : at + hit;
    }
    at = std::min(nextUpper, nextLower);
    if (at > last) return kNone;
    if (MatchAt(s, text, at)) return at;
    ++at;
  }
  return kNone;
}

bool WildcardPattern::Matches(std::string_view text) const {
  if (!hasStar_) {
    if (tokens_.size() != text.size()) return false;
    return segments_.empty() || MatchAt(segments_[0], text, 0);
  }
  std::size_t first = 0, last = segments_.size();
  std::size_t pos = 0, end = text.size();
  if (!leadingStar_) {
    const Segment& s = segments_[first++];
    if (s.size > text.size() || !MatchAt(s, text, 0)) return false;
    pos = s.size;
  }
  if (!trailingStar_ && first < last) {
    const Segment& s = segments_[--last];
    if (s.size > end - pos || !MatchAt(s, text, end - s.size)) return false;
    end -= s.size;
  }
  for (std::size_t i = first; i < last; ++i) {
    std::size_t at = Find(segments_[i], text, pos, end);
    if (at == kNone) return false;
    pos = at + segments_[i].size;
  }
  return true;
}

bool WildcardPattern::HasLeadingLiterals() const {
  return leadingStar_ && !segments_.empty() && !tokens_[segments_[0].first].anyOne;
}

std::size_t WildcardPattern::FirstPlace(std::string_view text) const {
  std::size_t at = Find(segments_[0], text, 0, text.size());
  return at == kNone ? text.size() : at;
}

bool WildcardMatch(std::string_view text, std::string_view pattern) {
  thread_local WildcardPattern compiled("");
  compiled.Assign(pattern);
  return compiled.Matches(text);
}

std::string LiteralPattern(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '*' || c == '?' || c == kLiteralMark) out += kLiteralMark;
    out += c;
  }
  return out;
}

}  // namespace qov::platform
