// The user file while the board runs: new callers sign up and callers'
// last calls are written from several front doors at once while the user
// tool purges in a loop. Every writer takes the file's one lock, so nothing
// any of them wrote is lost and every record stays whole.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "node/node_board.h"
#include "users/user_file_writes.h"

namespace qov::test {
namespace {

using sweep::Child;

constexpr int kDoors = 3;
constexpr int kCallsPerDoor = 10;
// Many records, so that every purge's copy and flush take a while.
constexpr int kOldCallers = 6000;
constexpr std::uint32_t kLongAgo = 1200101;  // 1 January 2020: no purge of 9999 days takes it

std::string OldCaller(int k) { return "OLD" + std::to_string(k); }

// One call through a front door up to the shell, then the caller leaves
// and the call ends (its last-call write done). True when the shell was
// reached: a sign-up that the caller saw succeed.
bool Call(const NodeBoard& nb, const std::string& first, const std::string& last, bool signUp) {
  Child c;
  if (!c.Start(nb.Call())) return false;
  if (signUp) {
    if (!GiveNames(c, first, last) || !c.WaitForOutput("Sign up as a new caller?", kPatienceMs)) return false;
    c.Send("y");
    if (!c.WaitForOutput("Choose a password", kPatienceMs)) return false;
    c.Send("racing11\rracing11\r");
    if (!c.WaitForOutput("without RETURN?", kPatienceMs)) return false;
    c.Send("y");
  } else if (!LogOn(c, first, last, "pw")) {
    return false;
  }
  bool reached = c.WaitForOutput("SHELL F" + first + " L" + last + " ", kPatienceMs);
  c.Send("bye\r");
  c.Wait();
  return reached;
}

TEST(UserFileRace, SignUpsAndLastCallsSurviveAPurgeLoop) {
  NodeBoard nb({"NODES: 8"});
  std::string users;
  for (int k = 0; k < kOldCallers; ++k) {
    users += UserBytes({OldCaller(k) + " CALLER", "PW", 2, false, false, kLongAgo});
  }
  nb.b.WriteBytes("USER.HST", users);
  nb.b.WriteText("QOVUSER3.CNF", {nb.b.dir()});
  const std::string path = nb.b.Path("USER.HST");

  std::atomic<bool> doorsDone{false};
  std::atomic<int> purges{0};
  // Each purge removes one caller who never called, added just before it.
  std::thread purger([&] {
    for (int k = 0; !doorsDone; ++k) {
      users::UserRecord gone;
      gone.name = "NEVER CALLED" + std::to_string(k);
      gone.password = "X";
      if (users::AddUser(path, gone) != users::AddOutcome::Added) break;
      Child purge;
      Child::Options o;
      o.argv = {"qovuser3", "/N:9999"};
      o.cwd = nb.b.dir();
      if (!purge.Start(o)) break;
      purge.DrainOutput();
      if (purge.Wait() != 0) break;
      ++purges;
    }
  });

  std::mutex m;
  std::set<std::string> signedUp;
  std::set<std::string> calledAgain;
  std::vector<std::thread> doors;
  for (int d = 0; d < kDoors; ++d) {
    doors.emplace_back([&, d] {
      for (int n = 0; n < kCallsPerDoor; ++n) {
        bool signUp = n % 2 == 0;
        std::string first = signUp ? "NEW" + std::to_string(d) : OldCaller(d * kCallsPerDoor + n);
        std::string last = signUp ? "CALLER" + std::to_string(n) : "CALLER";
        bool reached = Call(nb, first, last, signUp);
        EXPECT_TRUE(reached) << first << " " << last;
        std::lock_guard<std::mutex> lock(m);
        if (reached) (signUp ? signedUp : calledAgain).insert(first + " " + last);
      }
    });
  }
  for (std::thread& t : doors) t.join();
  doorsDone = true;
  purger.join();
  EXPECT_GT(purges.load(), 0);

  std::string after = nb.b.Read("USER.HST");
  ASSERT_EQ(after.size() % 73, 0u) << "a torn record";
  std::map<std::string, int> seen;
  for (std::size_t k = 0; k < after.size() / 73; ++k) {
    users::UserRecord r = RecordAt(after, k);
    ++seen[r.name];
    if (r.name.rfind("NEVER CALLED", 0) == 0) continue;  // the last one may still wait for its purge
    if (r.name.rfind("NEW", 0) == 0) {
      EXPECT_EQ(r.password, "RACING11") << r.name;
      EXPECT_EQ(r.lastCallDate.value, TodayPacked()) << r.name;
      continue;
    }
    EXPECT_EQ(r.password, "PW") << r.name;
    EXPECT_EQ(r.lastCallDate.value, calledAgain.count(r.name) ? TodayPacked() : kLongAgo)
        << "the last call of " << r.name;
  }
  for (const std::string& name : signedUp) EXPECT_EQ(seen[name], 1) << "signed up: " << name;
  for (int k = 0; k < kOldCallers; ++k) {
    EXPECT_EQ(seen[OldCaller(k) + " CALLER"], 1) << OldCaller(k);
  }
}

}  // namespace
}  // namespace qov::test
