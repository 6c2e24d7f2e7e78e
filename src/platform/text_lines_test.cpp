#include "platform/text_lines.h"

#include "harness/board.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

using namespace qov::platform;
using Lines = std::vector<std::string>;

namespace {

struct Case {
  const char* name;
  std::string bytes;
  std::size_t buffer;
  CtrlZRule rule;
  Lines expected;
};

class SplitLinesTable : public ::testing::TestWithParam<Case> {};

TEST_P(SplitLinesTable, Reads) {
  const Case& c = GetParam();
  EXPECT_EQ(SplitLines(c.bytes, c.buffer, c.rule), c.expected) << c.name;
}

const CtrlZRule kFile = CtrlZRule::EndsFile;
const CtrlZRule kLine = CtrlZRule::EndsLineOrFile;

INSTANTIATE_TEST_SUITE_P(
    Rules, SplitLinesTable,
    ::testing::Values(
        Case{"crlf", "one\r\ntwo\r\n", 80, kFile, {"one", "two"}},
        Case{"lone lf", "one\ntwo\nthree", 80, kFile, {"one", "two", "three"}},
        Case{"lone cr", "one\rtwo\r", 80, kFile, {"one", "two"}},
        Case{"empty lines", "\r\n\r\nx\r\n", 80, kFile, {"", "", "x"}},
        Case{"ctrl-z ends", "a\r\nb\x1a" "c\r\n", 80, kFile, {"a", "b"}},
        Case{"ctrl-z at start", "\x1a" "abc", 80, kFile, {}},
        Case{"pieces", "abcdefgh\r\n", 3, kFile, {"abc", "def", "gh"}},
        Case{"exact piece keeps its line end", "abcdef\r\nxy\r\n", 3, kFile,
             {"abc", "def", "xy"}},
        Case{"ctrl-z ends a line only", "ab\x1a" "cd\r\n\x1a" "ef", 80, kLine, {"ab", "cd"}},
        Case{"no final line end", "last", 80, kFile, {"last"}}));

TEST(LineReader, ReadsAFileLikeMemory) {
  qov::test::Board board;
  std::string dir = board.dir();
  std::string big(200000, 'x');
  std::string bytes = "short\n" + big + "\r\nend";
  std::ofstream(dir + "/f", std::ios::binary) << bytes;
  LineReader r(dir + "/F", 129);
  ASSERT_TRUE(r.isOpen());
  Lines got;
  std::string line;
  while (r.Next(line)) got.push_back(line);
  EXPECT_EQ(got, SplitLines(bytes, 129));
  EXPECT_EQ(got.size(), 1 + (200000 + 128) / 129 + 1);
  EXPECT_FALSE(r.failed());
  LineReader missing(dir + "/none", 10);
  EXPECT_FALSE(missing.isOpen());
  EXPECT_FALSE(missing.Next(line));
}

// A CR LF split by the end of a read is one line end, and a lone CR there
// is one too.
TEST(LineReader, LineEndsAcrossTheEndOfARead) {
  qov::test::Board board;
  std::string dir = board.dir();
  for (std::size_t length : {65534u, 65535u, 65536u}) {
    for (const char* end : {"\r\n", "\r", "\n"}) {
      std::string first(length, 'y');
      std::ofstream(dir + "/f", std::ios::binary | std::ios::trunc) << first << end << "next\r\n";
      LineReader r(dir + "/f", 70000);
      Lines got;
      std::string line;
      while (r.Next(line)) got.push_back(line);
      EXPECT_EQ(got, (Lines{first, "next"})) << length << " " << std::string_view(end).size();
    }
  }
}

// Line starts are file offsets, also past the first read chunk.
TEST(LineReader, TellsWhereEachLineStarts) {
  std::string bytes = "ab\r\n\ncdefg\rh";
  LineReader r = LineReader::OverBytes(bytes, 3);
  std::vector<std::pair<std::string, std::uint64_t>> got;
  std::string line;
  while (r.Next(line)) got.emplace_back(line, r.lineStart());
  std::vector<std::pair<std::string, std::uint64_t>> want{
      {"ab", 0}, {"", 4}, {"cde", 5}, {"fg", 8}, {"h", 11}};
  EXPECT_EQ(got, want);

  qov::test::Board board;
  std::string dir = board.dir();
  std::string big(100000, 'x');
  std::ofstream(dir + "/f", std::ios::binary) << big << "\r\nlast\r\n";
  LineReader file(dir + "/f", 200000);
  ASSERT_TRUE(file.Next(line));
  EXPECT_EQ(file.lineStart(), 0u);
  ASSERT_TRUE(file.Next(line));
  EXPECT_EQ(line, "last");
  EXPECT_EQ(file.lineStart(), 100002u);
}

// Skipping to the pieces that hold a word finds every piece Next finds
// with it, at the same offsets: words at the end of a read chunk and across
// it, after a CR that ends a chunk, in long lines cut into pieces (a word
// across two pieces is in neither), and none after a ^Z.
TEST(LineReader, SkipsToThePiecesThatHoldAWord) {
  const std::string word = "QUASAR";
  auto finder = [&word](std::string_view bytes) { return std::min(bytes.find(word), bytes.size()); };
  std::string bytes;
  auto line = [&bytes](const std::string& text, const char* end) { bytes += text + end; };
  for (int i = 0; bytes.size() < 65536 - 40; ++i) line("line " + std::to_string(i) + " of text", i % 3 ? "\r\n" : "\n");
  line(std::string(65536 - 3 - bytes.size(), 'a') + "QUASAR across the first chunk's end", "\r\n");
  for (int i = 0; bytes.size() < 2 * 65536 - 1; ++i) line("b", "\r\n");
  bytes.resize(2 * 65536 - 1);
  bytes += "\r\nQUASAR after a CR at a chunk's end\r\n";
  line(std::string(126, 'c') + "QUASAR" + std::string(300, 'c') + "QUASAR", "\r\n");  // across pieces, then whole
  line(std::string(129 * 3 - 3, 'd') + "QUASAR", "\n");  // across the third and fourth pieces
  line("lower quasar is no match, QUASAR is", "\r");
  line("last QUASAR", "\x1a");
  line("QUASAR after the end", "\r\n");

  qov::test::Board board;
  std::string dir = board.dir();
  std::ofstream(dir + "/f", std::ios::binary) << bytes;
  std::vector<std::pair<std::string, std::uint64_t>> want, got;
  LineReader all(dir + "/f", 129);
  std::string piece;
  while (all.Next(piece))
    if (piece.find(word) != std::string::npos) want.emplace_back(piece, all.lineStart());
  LineReader skipping(dir + "/f", 129);
  while (skipping.NextWith(piece, finder))
    if (piece.find(word) != std::string::npos) got.emplace_back(piece, skipping.lineStart());
  EXPECT_EQ(got, want);
  EXPECT_EQ(want.size(), 5u);
}

}  // namespace
