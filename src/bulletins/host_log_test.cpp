#include "bulletins/host_log.h"

#include <gtest/gtest.h>

#include <vector>

using namespace qov::bulletins;

namespace {

// A log-on line: time in positions 1-11, "|" at 12, the name at 14-44 and
// the speed with "BAUD" after position 55.
std::string Logon(const std::string& time, const std::string& name) {
  std::string line = time;
  line.resize(11, ' ');
  line += "| " + name;
  line.resize(54, ' ');
  return line + " 2400 BAUD\r\n";
}

// An elapsed line whose hours and minutes stand at offsets 40-41 and 43-44.
std::string Elapsed(const std::string& hours, const std::string& minutes) {
  std::string line = "14:30 | Elapsed";
  line.resize(6 + 40, ' ');
  return line + hours + ":" + minutes + "\r\n";
}

// FindLastCall over bytes in memory, noting the lowest offset read.
struct MemoryLog {
  std::string bytes;
  std::uint64_t lowest = UINT64_MAX;
  std::optional<LastCall> Find() {
    return FindLastCall(bytes.size(), [this](std::uint64_t at, std::size_t n, std::string& out) {
      if (at + n > bytes.size()) return false;
      lowest = std::min(lowest, at);
      out = bytes.substr(at, n);
      return true;
    });
  }
};

TEST(ElapsedMinutes, Table) {
  struct Case {
    std::string block;
    std::optional<int> minutes;
  } cases[] = {
      {Elapsed("01", "07"), 67},
      {Elapsed("00", "45"), 45},
      {Elapsed("12", "00"), 720},
      {"junk" + Elapsed("02", "00") + "more" + Elapsed("00", "09"), 9},  // the last one
      {Elapsed("x1", "0 "), 60},  // non-digits count as 0
      {"| Elapsed 01", 0},        // digits past the end
      {"no such line\r\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ElapsedMinutes(c.block), c.minutes) << c.block;
}

TEST(ReadLogonLine, Values) {
  struct Case {
    std::string bytes;
    const char* time;
    const char* name;
    const char* first;
    const char* last;
  } cases[] = {
      {Logon("14:05 31/05", "JOHN SMITH"), "14:05 31/05", "JOHN SMITH", "JOHN", "SMITH"},
      {Logon(" 9:15", "CHER"), "9:15", "CHER", "CHER", "CHER"},
      {Logon("09:15", "ANNE VAN DYKE"), "09:15", "ANNE VAN DYKE", "ANNE", "VAN DYKE"},
      // The line as read ends at the next ":" and at the line end.
      {"10:00      | BOB:JONES", "10:00", "BOB", "BOB", "BOB"},
      {"10:00      | AL\r\nNEXT LINE HERE", "10:00", "AL", "AL", "AL"},
      {"10:00      |", "10:00", "", "", ""},
  };
  for (const Case& c : cases) {
    LastCall call = ReadLogonLine(c.bytes, 2);
    EXPECT_EQ(call.time, c.time) << c.bytes;
    EXPECT_EQ(call.name, c.name) << c.bytes;
    EXPECT_EQ(call.first, c.first) << c.bytes;
    EXPECT_EQ(call.last, c.last) << c.bytes;
  }
}

TEST(FindLogonColon, OnlyTheShape) {
  std::string bytes = "a:bcdefghi|k 12:34 1:34567890|x";
  // The ":" at 1 has no room for two characters before it; 15 has no "|".
  EXPECT_EQ(FindLogonColon(bytes, 0, bytes.size()), 20u);
  EXPECT_EQ(FindLogonColon(bytes, 0, 20), std::nullopt);
  EXPECT_EQ(FindLogonColon("  :", 0, 3), std::nullopt);
}

TEST(FindLastCall, SmallLogReadWhole) {
  MemoryLog log{Logon("14:05", "JOHN SMITH") + "noise\r\n" + Elapsed("01", "07")};
  std::optional<LastCall> call = log.Find();
  ASSERT_TRUE(call);
  EXPECT_EQ(call->name, "JOHN SMITH");
  EXPECT_EQ(call->minutes, 67);
}

TEST(FindLastCall, TakesTheLastLogonAndReadsOnlyTheTail) {
  std::string log;
  for (int i = 0; i < 2000; ++i) log += Logon("10:00", "OLD CALLER") + Elapsed("00", "01");
  log += Logon("23:59", "LAST ONE") + Elapsed("00", "30");
  MemoryLog m{log};
  std::optional<LastCall> call = m.Find();
  ASSERT_TRUE(call);
  EXPECT_EQ(call->name, "LAST ONE");
  EXPECT_EQ(call->minutes, 30);
  EXPECT_GE(m.lowest, log.size() - kLogBlock - 2);
}

TEST(FindLastCall, StepsBackToEarlierBlocks) {
  std::string log = Logon("08:00", "EARLY BIRD");
  std::string filler(80, '-');
  filler += "\r\n";
  while (log.size() < 3 * kLogBlock) log += filler;  // no ":" in these
  log += Elapsed("00", "05");
  std::optional<LastCall> call = MemoryLog{log}.Find();
  ASSERT_TRUE(call);
  EXPECT_EQ(call->name, "EARLY BIRD");
  EXPECT_EQ(call->minutes, 5);
}

// Every cut of a log-on line by a block boundary still finds it whole.
TEST(FindLastCall, LogonLineAcrossABlockBoundary) {
  std::string line = Logon("08:00", "CUT ACROSS");
  std::string tail = Elapsed("00", "05");
  for (std::size_t cut = 0; cut <= line.size(); ++cut) {
    // The boundary falls `cut` bytes into the log-on line.
    std::string bytes = std::string(100, '.') + line;
    std::string after(kLogBlock - (line.size() - cut) - tail.size(), '=');
    bytes += after + tail;
    ASSERT_EQ(bytes.size() - (100 + cut), kLogBlock);
    std::optional<LastCall> call = MemoryLog{bytes}.Find();
    ASSERT_TRUE(call) << cut;
    EXPECT_EQ(call->name, "CUT ACROSS") << cut;
    EXPECT_EQ(call->time, "08:00") << cut;
  }
}

TEST(FindLastCall, InvalidLogs) {
  std::string longLine(10000, 'x');
  longLine += "\r\n";
  const std::string cases[] = {
      "",
      "ab",
      Logon("14:05", "NO ELAPSED"),
      Elapsed("00", "01"),                                    // no log-on line
      longLine + longLine + Elapsed("00", "01"),
      Elapsed("00", "01") + std::string(kLogBlock, 'y') + Logon("14:05", "X"),  // elapsed too early
  };
  for (const std::string& log : cases) EXPECT_FALSE(MemoryLog{log}.Find()) << log.size();
}

TEST(FindLastCall, LongLinesAndBinaryAroundTheCall) {
  std::string bytes = std::string(10000, 'z') + "\r\n" + Logon("14:05", "JOHN SMITH");
  for (int i = 0; i < 5000; ++i) bytes += static_cast<char>((i * 37) % 256 == ':' ? 0 : (i * 37) % 256);
  bytes += "\r\n" + Elapsed("02", "03");
  std::optional<LastCall> call = MemoryLog{bytes}.Find();
  ASSERT_TRUE(call);
  EXPECT_EQ(call->name, "JOHN SMITH");
  EXPECT_EQ(call->minutes, 123);
}

TEST(FindLastCall, ReadErrorIsNoCall) {
  EXPECT_FALSE(FindLastCall(5000, [](std::uint64_t, std::size_t, std::string&) { return false; }));
}

}  // namespace
