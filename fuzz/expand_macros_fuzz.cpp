// ExpandMacros over arbitrary lines and caller values (split from the input
// at NUL bytes): the line never grows past its width and the values put
// in, a line without any "%" comes back as it went in, and its words hold
// every character but the sysop's blanks.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "menu/macros.h"

using namespace qov::menu;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view all(reinterpret_cast<const char*>(data), size);
  std::string_view parts[5];
  for (int i = 0; i < 4; ++i) {
    std::size_t nul = all.find('\0');
    parts[i] = all.substr(0, nul);
    all = nul == std::string_view::npos ? std::string_view() : all.substr(nul + 1);
  }
  parts[4] = all;

  CallerInfo caller;
  caller.firstName = std::string(parts[1].substr(0, 41));
  caller.lastName = std::string(parts[2].substr(0, 41));
  caller.lastOnText = std::string(parts[3].substr(0, 11));
  caller.hostVersion = std::string(parts[4].substr(0, 4));
  caller.colourMode = size % 2;
  caller.hotKeyMode = size % 3 == 0;

  ExpandedLine line = ExpandLine({LinePiece{std::string(parts[0]), false}}, caller);
  std::string out = line.text();
  std::size_t values = 0;
  for (const LinePiece& piece : line.pieces) {
    if (piece.inserted) values += piece.text.size();
  }
  if (out.size() > kCommandLineWidth + values) std::abort();
  std::size_t inWords = 0;
  for (const std::string& word : line.words()) inWords += word.size();
  if (inWords > out.size()) std::abort();
  if (parts[0].find('%') == std::string_view::npos &&
      out != parts[0].substr(0, kCommandLineWidth)) {
    std::abort();
  }
  return 0;
}
