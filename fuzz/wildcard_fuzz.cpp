// WildcardMatch over arbitrary text and pattern: the first byte splits them.
// The answer must agree with a plain table-filling match of the same rules.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/wildcard.h"

namespace {

unsigned char Upper(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }

// match[i][j]: text from i on against pattern tokens from j on.
bool ReferenceMatch(std::string_view text, std::string_view pattern) {
  struct Token {
    int kind;  // 0 literal, 1 any one, 2 any run
    unsigned char ch;
  };
  std::vector<Token> tokens;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(pattern[i]);
    if (c == static_cast<unsigned char>(qov::platform::kLiteralMark) && i + 1 < pattern.size()) {
      tokens.push_back({0, Upper(static_cast<unsigned char>(pattern[++i]))});
    } else if (c == '*') {
      tokens.push_back({2, 0});
    } else if (c == '?') {
      tokens.push_back({1, 0});
    } else {
      tokens.push_back({0, Upper(c)});
    }
  }
  std::size_t n = text.size(), m = tokens.size();
  std::vector<std::vector<char>> match(n + 1, std::vector<char>(m + 1, 0));
  match[n][m] = 1;
  for (std::size_t i = n + 1; i-- > 0;) {
    for (std::size_t j = m; j-- > 0;) {
      const Token& t = tokens[j];
      if (t.kind == 2) {
        match[i][j] = match[i][j + 1] || (i < n && match[i + 1][j]);
      } else if (i < n) {
        match[i][j] = (t.kind == 1 || t.ch == Upper(static_cast<unsigned char>(text[i]))) &&
                      match[i + 1][j + 1];
      }
    }
  }
  return match[0][0];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::size_t split = data[0] % size;
  std::string_view all(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (split > all.size()) split = all.size();
  std::string_view pattern = all.substr(0, split), text = all.substr(split);
  if (text.size() <= 512 && qov::platform::WildcardMatch(text, pattern) != ReferenceMatch(text, pattern))
    std::abort();
  // A text always matches its own literal pattern.
  if (!qov::platform::WildcardMatch(text, qov::platform::LiteralPattern(text))) std::abort();
  return 0;
}
