#include "platform/text_lines.h"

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
  char tmpl[] = "/tmp/qovlines-XXXXXX";
  std::string dir = mkdtemp(tmpl);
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
  std::filesystem::remove_all(dir);
  LineReader missing(dir + "/none", 10);
  EXPECT_FALSE(missing.isOpen());
  EXPECT_FALSE(missing.Next(line));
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

  char tmpl[] = "/tmp/qovlines-XXXXXX";
  std::string dir = mkdtemp(tmpl);
  std::string big(100000, 'x');
  std::ofstream(dir + "/f", std::ios::binary) << big << "\r\nlast\r\n";
  LineReader file(dir + "/f", 200000);
  ASSERT_TRUE(file.Next(line));
  EXPECT_EQ(file.lineStart(), 0u);
  ASSERT_TRUE(file.Next(line));
  EXPECT_EQ(line, "last");
  EXPECT_EQ(file.lineStart(), 100002u);
  std::filesystem::remove_all(dir);
}

}  // namespace
