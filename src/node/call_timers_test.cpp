#include "node/call_timers.h"

#include <gtest/gtest.h>

#include <vector>

namespace qov::node {
namespace {

// What the timers say at each moment of a call, keys pressed at given times.
struct Step {
  long long at;
  bool key = false;
  std::string said;  // "": nothing due
};

void Play(const CallLimits& limits, const std::vector<Step>& steps, bool loggedOn = true) {
  CallTimers t(limits, 0);
  if (loggedOn) t.LoggedOn();
  for (const Step& s : steps) {
    if (s.key) {
      t.Key(s.at);
      continue;
    }
    std::optional<TimerNotice> n = t.Due(s.at);
    EXPECT_EQ(n ? n->text : "", s.said) << "at " << s.at;
  }
}

TEST(CallTimers, WarningLeadIsAMinuteOrHalfTheLimit) {
  EXPECT_EQ(WarningLead(300000), 60000);
  EXPECT_EQ(WarningLead(120000), 60000);
  EXPECT_EQ(WarningLead(2000), 1000);
}

TEST(CallTimers, IdleCallerIsWarnedThenDroppedAndAKeyStartsAgain) {
  CallLimits idle{300000, 0, 0};
  Play(idle, {{239999, false, ""},
              {240000, false, "Are you still there? Without a key the line drops in 60 seconds."},
              {250000, false, ""},  // warned once only
              {260000, true, ""},
              // A second idle period after the key warns again, from the key.
              {499999, false, ""},
              {500000, false, "Are you still there? Without a key the line drops in 60 seconds."},
              {560000, false, "No key for too long: the line is dropped. Good-bye."}});
}

TEST(CallTimers, TimeLimitWarnsOnceAndKeysDoNotExtendIt) {
  CallLimits call{0, 2000, 0};
  Play(call, {{999, false, ""},
              {1000, false, "This call ends in 1 second."},
              {1500, true, ""},
              {1999, false, ""},
              {2000, false, "The time for this call is up. Good-bye."}});
}

TEST(CallTimers, LogonDeadlineOnlyBeforeTheLogon) {
  CallTimers t(CallLimits{0, 0, 120000}, 1000);
  EXPECT_EQ(t.WaitMs(1000), 120000);
  t.Key(100000);  // keys do not hold the line open
  std::optional<TimerNotice> n = t.Due(121000);
  ASSERT_TRUE(n);
  EXPECT_TRUE(n->ends);
  EXPECT_EQ(n->text, "You did not log on in time. Good-bye.");
  CallTimers on(CallLimits{0, 0, 120000}, 1000);
  on.LoggedOn();
  EXPECT_FALSE(on.Due(500000));
  EXPECT_EQ(on.WaitMs(500000), -1);
}

TEST(CallTimers, WaitIsTheNearestOfThem) {
  CallTimers t(CallLimits{300000, 90000, 0}, 0);
  EXPECT_EQ(t.WaitMs(0), 45000);      // the call's warning, halfway
  EXPECT_TRUE(t.Due(45000));
  EXPECT_EQ(t.WaitMs(45000), 45000);  // then its end
  EXPECT_EQ(CallTimers(CallLimits{}, 0).WaitMs(0), -1);
  // A moment already past is due at once.
  CallTimers late(CallLimits{1000, 0, 0}, 0);
  EXPECT_EQ(late.WaitMs(5000), 0);
}

}  // namespace
}  // namespace qov::node
