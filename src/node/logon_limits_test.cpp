/*
 * Checks the book of recent logon events in memory, as text and as a vector, and the functions
 * that read a caller's address from text or from environment variables. No test here opens the
 * book's file or takes its lock. The times are small numbers, so each window can be counted by
 * hand.
 */
#include "node/logon_limits.h"

#include <gtest/gtest.h>

#include <map>

#include "node/caller_address.h"

namespace qov::node {
namespace {

TEST(LogonLimits, BookLinesReadBackAndBadOnesAreDropped) {
  std::vector<LimitEvent> events = {{100, LimitKind::FailedByAddress, "192.0.2.7"},
                                    {101, LimitKind::FailedByName, "JOHNSMITH"},
                                    {102, LimitKind::SignUp, "::1"}};
  std::string text = FormatLimitBook(events);
  EXPECT_EQ(ParseLimitBook(text), events);
  // Bad lines stand before and after the good ones, so one must not end the parse: no leading
  // number, an unknown kind, an empty key, a key of two words, an empty line and a line cut short.
  EXPECT_EQ(ParseLimitBook("x 1 A\n100 Q key\n100 A \n100 A two words\n\n" + text + "7 E"), events);
}

TEST(LogonLimits, CountsWithinTheWindowAndPrunes) {
  std::vector<LimitEvent> events;
  for (long long t : {10, 20, 30, 40}) events.push_back({t, LimitKind::FailedByAddress, "a"});
  events.push_back({35, LimitKind::FailedByAddress, "b"});
  events.push_back({36, LimitKind::FailedByName, "a"});
  // The bound is inclusive: 20, 30 and 40 count, while key "b" and the other kind do not.
  EXPECT_EQ(CountSince(events, LimitKind::FailedByAddress, "a", 20), 3);
  EXPECT_EQ(CountSince(events, LimitKind::FailedByName, "a", 0), 1);
  EXPECT_EQ(LatestOf(events, LimitKind::FailedByAddress, "a"), 40);
  EXPECT_FALSE(LatestOf(events, LimitKind::SignUp, "a"));
  Prune(events, 30);
  // Times 10 and 20 go; 30, 40, 35 and 36 stay, whatever their kind or key.
  EXPECT_EQ(events.size(), 4u);
  // A flood keeps the newest events only.
  for (long long t = 0; t < static_cast<long long>(kMaxLimitEvents) + 10; ++t) {
    events.push_back({1000 + t, LimitKind::ErrorLine, "c"});
  }
  Prune(events, 0);
  // 4 old events and 4106 new ones make 4110, so the 14 oldest go, the four early ones among them.
  EXPECT_EQ(events.size(), kMaxLimitEvents);
  EXPECT_EQ(CountSince(events, LimitKind::FailedByAddress, "a", 0), 0);
}

TEST(CallerAddress, WrittenFormsAndTheEnvironment) {
  struct Row {
    std::string text, want;  // want empty: no address
  };
  for (const Row& r : {Row{"192.0.2.7", "192.0.2.7"}, Row{"::ffff:192.0.2.7", "192.0.2.7"},
                       Row{"[2001:DB8::1]", "2001:db8::1"}, Row{"host.example", ""}, Row{"1.2.3.4;x", ""},
                       Row{"", ""}}) {
    EXPECT_EQ(CanonicalAddress(r.text).value_or(""), r.want) << r.text;
  }
  std::map<std::string, std::string> env = {{"SSH_CONNECTION", "198.51.100.2 50022 10.0.0.1 22"},
                                            {"REMOTE_HOST", "not an address"}};
  // Stands in for getenv, with null for an unset name; it holds env by reference, so later changes
  // to the map show.
  auto get = [&env](const char* name) -> const char* {
    auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  };
  EXPECT_EQ(AddressFromEnvironment(get), "198.51.100.2");
  env["SOCAT_PEERADDR"] = "203.0.113.9";
  // With both variables set, SOCAT_PEERADDR wins over SSH_CONNECTION.
  EXPECT_EQ(AddressFromEnvironment(get), "203.0.113.9");
  env.clear();
  EXPECT_FALSE(AddressFromEnvironment(get));
}

}  // namespace
}  // namespace qov::node
