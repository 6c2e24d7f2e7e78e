/*
 * Checks the streaming count of CallCounter against a plain one that splits the log into lines
 * first. A table holds both to expected numbers at the edges of lines and pieces. A generated log
 * is then fed in several chunk sizes, and each total must equal ReferenceCount.
 */
#include "bulletins/call_counter.h"

#include <gtest/gtest.h>

#include "platform/text_lines.h"

using namespace qov::bulletins;

namespace {

// The count as the rule reads: text lines of 513, "BAUD" at 55 or later.
std::uint64_t ReferenceCount(std::string_view log) {
  std::uint64_t n = 0;
  for (const std::string& line : qov::platform::SplitLines(log, kLogLineWidth)) {
    // Index 54 is position 55. Long lines are already cut here, so a "BAUD" split by the cut is
    // found in neither piece: 511 letters leave "BA" in the first and "UD" in the second.
    if (line.size() > 54 && line.find("BAUD", 54) != std::string::npos) ++n;
  }
  return n;
}

// Positions count from 1, so At(55, "BAUD") is 54 blanks and then the word; position must not be
// 0.
std::string At(std::size_t position, const std::string& text) {
  return std::string(position - 1, ' ') + text;
}

TEST(CallCounter, Table) {
  struct Case {
    const char* name;
    std::string log;
    std::uint64_t calls;
  } cases[] = {
      {"at 55", At(55, "BAUD") + "\r\n", 1},
      {"at 60", At(60, "2400 BAUD") + "\r\n", 1},
      {"at 40", At(40, "BAUD") + "\r\n", 0},
      {"at 54", At(54, "BAUD") + "\r\n", 0},
      {"twice on a line", At(55, "BAUD BAUD") + "\r\n", 1},
      {"lone cr and lf", At(55, "BAUD") + "\r" + At(55, "BAUD") + "\n" + At(55, "BAUD"), 3},
      {"line end resets", At(50, "") + "\r\nBAUD" + At(55, "") + "\r\n", 0},
      {"ctrl-z ends", At(55, "BAUD") + "\r\n\x1a" + At(55, "BAUD") + "\r\n", 1},
      {"second piece", std::string(513, 'x') + At(60, "BAUD"), 1},
      {"piece start", std::string(513, 'x') + "BAUD" + std::string(100, 'x'), 0},
      {"across pieces", std::string(511, 'x') + "BAUD", 0},
      {"last of piece", std::string(509, 'x') + "BAUD", 1},
      {"binary", std::string("\0\xff\x1b", 3) + At(55, "BAUD"), 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CountCalls(c.log), c.calls) << c.name;
    EXPECT_EQ(ReferenceCount(c.log), c.calls) << c.name << " (reference)";
  }
}

// Fed in pieces of any size, the count is that of the line-by-line rule.
TEST(CallCounter, ChunksGiveTheSameCount) {
  std::string log;
  // The first line puts "BAUD" at positions 50 to 58, on both sides of 55. The second grows from
  // 400 letters to 907, which carries its two words past the cut at 513.
  for (int i = 0; i < 40; ++i) {
    log += At(50 + i % 9, "BAUD") + (i % 3 ? "\r\n" : "\n");
    log += std::string(400 + 13 * i, 'a' + i % 26) + "BAUDBAUD\r";
  }
  std::uint64_t want = ReferenceCount(log);
  ASSERT_GT(want, 10u);
  // Chunks of 1 or 2 bytes can spread one "BAUD" over three or more Feed calls, so the kept tail
  // has to build up across them.
  for (std::size_t chunk : {1, 2, 3, 4, 5, 7, 64, 513, 1000}) {
    CallCounter counter;
    for (std::size_t at = 0; at < log.size(); at += chunk) counter.Feed(log.substr(at, chunk));
    EXPECT_EQ(counter.count(), want) << chunk;
  }
}

}  // namespace
