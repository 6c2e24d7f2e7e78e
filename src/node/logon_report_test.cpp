#include "node/logon_report.h"

#include <gtest/gtest.h>

using namespace qov::node;

namespace {

// Whatever the name, the node reads back the name the logon wrote (its
// control bytes made inert), however the pipe cuts the line.
TEST(LogonReport, RoundTrip) {
  struct Row {
    std::string name, read;
  };
  const Row rows[] = {
      {"JOHN SMITH", "JOHN SMITH"},
      {"JAN VAN DER BERG", "JAN VAN DER BERG"},
      {"EVE\nCALLER MALLORY\r\x1b[2J", "EVE?CALLER MALLORY??[2J"},
      {"", ""},
  };
  for (const Row& r : rows) {
    std::string line = LogonReportLine(r.name);
    for (std::size_t piece : {line.size(), std::size_t{1}, std::size_t{5}}) {
      LogonReportReader reader;
      std::optional<std::string> got;
      for (std::size_t at = 0; at < line.size(); at += piece) {
        ASSERT_FALSE(got) << "a name before its line ended";
        got = reader.Feed(std::string_view(line).substr(at, piece));
      }
      EXPECT_EQ(got, r.read) << r.name << " in pieces of " << piece;
      EXPECT_FALSE(reader.Feed(LogonReportLine("LATER"))) << "only the first line counts";
    }
  }
}

TEST(LogonReport, OtherBytesGiveNoName) {
  LogonReportReader junk;
  EXPECT_FALSE(junk.Feed("HELLO\nCALLER X\n"));
  LogonReportReader flood;
  EXPECT_FALSE(flood.Feed(std::string(4096, 'C')));
  EXPECT_FALSE(flood.Feed("\n"));
}

}  // namespace
