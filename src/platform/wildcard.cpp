// Greedy matching with one remembered star: on a mismatch the last star
// takes one more character and matching resumes after it. Each star is
// resumed at most once per text position, so the work is bounded by text
// length times pattern length.
#include "platform/wildcard.h"

#include <string>
#include <vector>

namespace qov::platform {
namespace {

enum class Kind : unsigned char { Literal, AnyOne, AnyRun };
struct Token {
  Kind kind;
  unsigned char ch;
};

unsigned char Upper(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }

void Tokenize(std::string_view pattern, std::vector<Token>& out) {
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(pattern[i]);
    if (c == static_cast<unsigned char>(kLiteralMark) && i + 1 < pattern.size()) {
      out.push_back({Kind::Literal, Upper(static_cast<unsigned char>(pattern[++i]))});
    } else if (c == '*') {
      if (out.empty() || out.back().kind != Kind::AnyRun) out.push_back({Kind::AnyRun, 0});
    } else if (c == '?') {
      out.push_back({Kind::AnyOne, 0});
    } else {
      out.push_back({Kind::Literal, Upper(c)});
    }
  }
}

}  // namespace

bool WildcardMatch(std::string_view text, std::string_view pattern) {
  thread_local std::vector<Token> tokens;
  tokens.clear();
  Tokenize(pattern, tokens);
  std::size_t t = 0, p = 0;
  std::size_t starP = std::string_view::npos, starT = 0;
  while (t < text.size()) {
    if (p < tokens.size() && tokens[p].kind == Kind::AnyRun) {
      starP = p++;
      starT = t;
      continue;
    }
    if (p < tokens.size() &&
        (tokens[p].kind == Kind::AnyOne ||
         tokens[p].ch == Upper(static_cast<unsigned char>(text[t])))) {
      ++p;
      ++t;
      continue;
    }
    if (starP == std::string_view::npos) return false;
    p = starP + 1;
    t = ++starT;
  }
  while (p < tokens.size() && tokens[p].kind == Kind::AnyRun) ++p;
  return p == tokens.size();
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
