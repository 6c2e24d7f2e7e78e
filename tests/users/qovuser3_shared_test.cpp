// QOVUSER3's browser while other programs write the user file: what they
// wrote while a record was on display stays, and a removal takes the user
// on display wherever he stands by then.
#include <gtest/gtest.h>

#include <string>

#include "reliability/sweep_support.h"
#include "users/user_file_fixture.h"
#include "users/user_file_writes.h"

using namespace qov::test;

namespace {

using qov::sweep::Child;

std::string Pad(const std::string& text, std::size_t width) {
  return text + std::string(width - text.size(), ' ');
}

const User kOld{"OLD TIMER", "T", 1, false, false, 0};
const User kJohn{"JOHN SMITH", "SECRET", 5, true, false, 1200305};
const User kAnna{"ANNA SMITHSON", "PW", 9, false, true, 900501};
const User kBob{"BOB JONES", "X", 1, true, true, 1200101};

// The last call of a user, written as the front door writes it.
void CallerCalled(const Board& b, const std::string& name, std::uint32_t date) {
  ASSERT_EQ(qov::users::UpdateCaller(b.Path("USER.HST"), name,
                                     [date](qov::users::UserRecord& r) { r.lastCallDate.value = date; }),
            qov::users::UpdateOutcome::Written);
}

Child::Options Browse(const Board& b, std::vector<std::string> args = {}) {
  Child::Options o;
  o.argv = {"qovuser3"};
  o.argv.insert(o.argv.end(), args.begin(), args.end());
  o.cwd = b.dir();
  return o;
}

TEST(BrowserBesideOthers, OnlyTheSysopsChangesGoBack) {
  Board b;
  MakeUserBoard(b, {kJohn, kAnna, kBob});
  Child c;
  ASSERT_TRUE(c.Start(Browse(b)));
  ASSERT_TRUE(c.WaitForOutput(Pad("JOHN SMITH", 41)));
  // John calls while the sysop looks at him and sets his level.
  CallerCalled(b, "JOHN SMITH", 1261224);
  c.Send("V7N");
  ASSERT_TRUE(c.WaitForOutput(Pad("ANNA SMITHSON", 41)));
  // Anna calls while she is on display; the sysop changes nothing.
  CallerCalled(b, "ANNA SMITHSON", 1261225);
  c.Send("Q");
  ASSERT_EQ(c.Wait(), 0);
  User john = kJohn, anna = kAnna;
  john.level = 7;
  john.lastCall = 1261224;
  anna.lastCall = 1261225;
  EXPECT_EQ(b.Read("USER.HST"), UserFileBytes({john, anna, kBob}));
}

TEST(BrowserBesideOthers, KillTakesTheUserOnDisplayAfterAPurgeMovedHim) {
  Board b;
  MakeUserBoard(b, {kOld, kJohn, kBob});
  Child c;
  ASSERT_TRUE(c.Start(Browse(b, {"BOB"})));
  ASSERT_TRUE(c.WaitForOutput(Pad("BOB JONES", 41)));
  // A purge from cron removes the user in front of him meanwhile.
  Child purge;
  ASSERT_TRUE(purge.Start(Browse(b, {"/N:9999"})));
  ASSERT_EQ(purge.Wait(), 0);
  ASSERT_EQ(b.Read("USER.HST"), UserFileBytes({kJohn, kBob}));
  c.Send("KY");
  ASSERT_TRUE(c.WaitForOutput("BOB JONES Killed!\r\n"));
  ASSERT_TRUE(c.WaitForOutput(Pad("JOHN SMITH", 41), qov::test::kPatienceMs,
                              c.output().find("Killed!")));
  c.Send("Q");
  ASSERT_EQ(c.Wait(), 0);
  EXPECT_EQ(b.Read("USER.HST"), UserFileBytes({kJohn}));
}

}  // namespace
