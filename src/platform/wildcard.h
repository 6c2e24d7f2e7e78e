// The suite's one pattern match.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qov::platform {

// A pattern read once and matched against many texts (a search over a long
// file): the whole text against the whole pattern, "*" matching any run of
// characters (also none), "?" any one character, letters compared without
// regard to case. Time is at most text length times pattern length.
class WildcardPattern {
 public:
  explicit WildcardPattern(std::string_view pattern) { Assign(pattern); }
  // Reads another pattern, keeping the room already taken.
  void Assign(std::string_view pattern);
  bool Matches(std::string_view text) const;
  // True when the pattern begins with a star and then a character that is
  // not "?": every text it matches holds its first run of literals, which
  // FirstPlace can look for in a long stretch of text at once.
  bool HasLeadingLiterals() const;
  // With HasLeadingLiterals: the leftmost place in text where the first run
  // between stars matches whole, or text.size() when there is none.
  std::size_t FirstPlace(std::string_view text) const;

 private:
  struct Token {
    bool anyOne;
    unsigned char ch;  // upper case
  };
  // The runs of tokens between stars.
  struct Segment {
    std::size_t first, size;
  };
  bool MatchAt(const Segment& s, std::string_view text, std::size_t at) const;
  // The leftmost place in text[from, to) where the segment matches whole.
  std::size_t Find(const Segment& s, std::string_view text, std::size_t from, std::size_t to) const;

  std::vector<Token> tokens_;
  std::vector<Segment> segments_;
  bool hasStar_ = false;
  bool leadingStar_ = false;
  bool trailingStar_ = false;
};

// WildcardPattern(pattern).Matches(text), without a new allocation per call.
bool WildcardMatch(std::string_view text, std::string_view pattern);

// A copy of text in which "*" and "?" are to be matched literally; use it
// for a caller's own name inside a pattern. Literal characters are marked by
// the escape byte kLiteralMark in front of them.
inline constexpr char kLiteralMark = '\x1b';
std::string LiteralPattern(std::string_view text);

}  // namespace qov::platform
