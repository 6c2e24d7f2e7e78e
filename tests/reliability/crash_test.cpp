// Crash consistency: each file the suite rewrites whole or changes in place
// is watched while the program is killed (SIGKILL) at every file-changing
// system call of its run, and at random moments. After each kill every
// watched file is the old one or the new one, nothing but the rewrite's own
// hidden temporary is left behind, and a later run finishes the job.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "reliability/sweep_scenarios.h"
#include "reliability/sweep_support.h"

namespace qov::sweep {
namespace {

// True while the process runs or waits for the disk, rather than sleeping
// in a wait for input, a lock or a child.
bool StillAtWork(pid_t pid) {
  std::optional<test::ProcStat> st = test::ReadProcStat(pid);
  if (!st) return false;
  if (st->state != 'S') return true;
  std::string wchan = test::ReadProcFile("/proc/" + std::to_string(pid) + "/wchan");
  return wchan.find("poll") == std::string::npos && wchan.find("select") == std::string::npos;
}

using test::Board;
using test::RunResult;
using test::RunSpec;

// A path a killed program may leave: one named in the scenario, or one
// below a directory named there.
bool IsScratch(const Scenario& s, const std::string& rel) {
  for (const std::string& scratch : s.scratch)
    if (rel == scratch || (scratch.ends_with('/') && rel.starts_with(scratch))) return true;
  return false;
}

// What a kill left: "" when it is sound, else what is wrong.
std::string CheckState(const Scenario& s, const Board& b, const Snapshot& before,
                       const Snapshot& after, const Snapshot& now) {
  for (const std::string& w : s.watched) {
    auto n = now.find(w);
    auto o = before.find(w);
    auto a = after.find(w);
    bool isOld = (n == now.end() && o == before.end()) ||
                 (n != now.end() && o != before.end() && n->second == o->second);
    bool isNew = (n == now.end() && a == after.end()) ||
                 (n != now.end() && a != after.end() && n->second == a->second);
    if (!isOld && !isNew && !(s.acceptable && n != now.end() && s.acceptable(w, n->second)))
      return w + " is neither the old file nor the new one (" +
             (n == now.end() ? std::string("missing") : std::to_string(n->second.size()) + " bytes") +
             ")";
  }
  for (const auto& [rel, bytes] : now) {
    if (before.count(rel) || after.count(rel) || IsRewriteTemporary(rel)) continue;
    if (IsScratch(s, rel)) continue;
    return "left behind: " + rel;
  }
  if (s.check) return s.check(b);
  return "";
}

// Every watched file is in a state the scenario accepts as finished.
bool AcceptedWatched(const Scenario& s, const Snapshot& x) {
  if (!s.acceptable) return false;
  for (const std::string& w : s.watched) {
    auto a = x.find(w);
    if (a == x.end() || !s.acceptable(w, a->second)) return false;
  }
  return true;
}

bool SameWatched(const Scenario& s, const Snapshot& x, const Snapshot& y) {
  for (const std::string& w : s.watched) {
    auto a = x.find(w), b = y.find(w);
    if ((a == x.end()) != (b == y.end())) return false;
    if (a != x.end() && a->second != b->second) return false;
  }
  return true;
}

class Crash : public ::testing::TestWithParam<Scenario> {};

TEST_P(Crash, KilledAnywhereLeavesTheOldFileOrTheNew) {
  const Scenario& s = GetParam();
  Board b;
  s.build(b);
  RunSpec spec = s.run;
  spec.cwd = b.dir();
  const Snapshot before = TakeSnapshot(b.dir());

  long long start = NowMs();
  RunResult full = test::RunBinary(spec);
  long long fullMs = NowMs() - start;
  ASSERT_EQ(full.exitCode, 0) << full.out;
  const Snapshot after = TakeSnapshot(b.dir());
  ASSERT_FALSE(SameWatched(s, before, after)) << "the run changed nothing";
  for (const auto& [rel, bytes] : after) ASSERT_FALSE(IsRewriteTemporary(rel)) << rel;

  RestoreSnapshot(b.dir(), before);
  std::vector<TracedCall> calls = TraceCalls(spec);
  std::vector<TracedCall> points;
  for (const TracedCall& c : calls) {
    bool onBoard = c.line.find(b.dir()) != std::string::npos;
    bool always = c.name.find("rename") == 0 || c.name == "fsync" || c.name == "fdatasync" ||
                  c.name.find("truncate") != std::string::npos;
    if (onBoard || always) points.push_back(c);
  }
  ASSERT_FALSE(points.empty());
  // At the small size a sample: the calls on the files written first,
  // spread evenly, then the rest.
  auto onWork = [&](const TracedCall& c) {
    bool work = c.line.find(".tmp") != std::string::npos || c.name.find("rename") == 0;
    for (const std::string& w : s.watched) work |= c.line.find(b.Path(w)) != std::string::npos;
    return work;
  };
  std::size_t room = static_cast<std::size_t>(Size(s.smallPoints, 100000));
  if (points.size() > room) {
    std::vector<TracedCall> work, rest, sample;
    for (const TracedCall& c : points) (onWork(c) ? work : rest).push_back(c);
    auto spread = [&sample](const std::vector<TracedCall>& from, std::size_t n) {
      for (std::size_t i = 0; i < from.size() && n > 0; ++i)
        if (i * n / from.size() != (i + 1) * n / from.size()) sample.push_back(from[i]);
    };
    std::size_t forWork = std::min(work.size(), room * 2 / 3);
    spread(work, forWork);
    spread(rest, room - forWork);
    points = sample;
  }

  int inRewrite = 0, killed = 0, sawOld = 0, sawNew = 0, reruns = 0;
  auto judge = [&](const std::string& where) {
    Snapshot now = TakeSnapshot(b.dir());
    std::string problem = CheckState(s, b, before, after, now);
    EXPECT_EQ(problem, "") << where;
    bool old = SameWatched(s, before, now);
    sawOld += old;
    sawNew += SameWatched(s, after, now);
    // A later run must not trip over what the kill left.
    if (problem.empty() && (old || s.repeatable)) {
      RunResult again = test::RunBinary(spec);
      EXPECT_EQ(again.exitCode, 0) << where << ": run after the kill\n" << again.out;
      Snapshot then = TakeSnapshot(b.dir());
      EXPECT_TRUE(SameWatched(s, after, then) || AcceptedWatched(s, then))
          << where << ": the run after the kill did not finish";
      for (const auto& [rel, bytes] : then) {
        if (IsRewriteTemporary(rel)) {
          EXPECT_TRUE(now.count(rel)) << where << ": new temporary " << rel;
        }
      }
      ++reruns;
    }
  };
  for (const TracedCall& p : points) {
    RestoreSnapshot(b.dir(), before);
    RunResult r = RunInjected(spec, p.name, p.number, "signal=KILL");
    if (r.exitCode != 137) continue;  // the call was not reached this time
    ++killed;
    inRewrite += onWork(p);
    judge("killed at " + p.name + " #" + std::to_string(p.number) + ": " + p.line);
    if (HasFailure()) return;
  }

  // Kills at random moments of the run, between the system calls too, until
  // the run has had its 200 kills (at the full size).
  std::mt19937 random(12345);
  int want = FullSize() ? std::max(s.smallTimed, 200 - killed) : s.smallTimed;
  int timedKills = 0;
  for (int attempt = 0; timedKills < want && attempt < want * 20; ++attempt) {
    RestoreSnapshot(b.dir(), before);
    RunSpec t = spec;
    t.timeoutMs = 1 + static_cast<int>(random() % static_cast<unsigned>(fullMs * 3 / 4 + 1));
    RunResult r = test::RunBinary(t);
    if (!r.timedOut) continue;
    ++timedKills;
    judge("killed after " + std::to_string(t.timeoutMs) + " ms");
    if (HasFailure()) return;
  }
  if (FullSize()) {
    EXPECT_GE(killed + timedKills, 200);
  }
  EXPECT_GT(killed, 0);

  // A hang-up (SIGHUP or SIGTERM) at random moments is no kill: the program
  // ends by its own clean-up, so not even the rewrite's temporary may stay.
  int hangups = 0;
  for (int i = 0; i < Size(2, 40); ++i) {
    RestoreSnapshot(b.dir(), before);
    Child c;
    Child::Options o;
    o.argv = {spec.program};
    o.argv.insert(o.argv.end(), spec.args.begin(), spec.args.end());
    o.cwd = b.dir();
    o.env = spec.env;
    ASSERT_TRUE(c.Start(o));
    c.Send(spec.input);
    SleepMs(static_cast<int>(random() % static_cast<unsigned>(fullMs + 1)));
    c.Signal(i % 2 ? SIGTERM : SIGHUP);
    std::optional<int> code = c.Wait();
    // A lost hang-up leaves the program asleep in a wait; one whose flush
    // waits behind the disk's other writers is still at work and gets more
    // time.
    for (int more = 0; !code && more < 3 && StillAtWork(c.pid()); ++more) code = c.Wait();
    ASSERT_TRUE(code.has_value()) << "still running after a hang-up (" << (i % 2 ? "SIGTERM" : "SIGHUP")
                                  << "): " << test::DescribeProcess(c.pid()) << "\nthe output's end: "
                                  << c.output().substr(c.output().size() > 2000 ? c.output().size() - 2000 : 0);
    Snapshot now = TakeSnapshot(b.dir());
    // A signal that comes while the program is still being loaded, before
    // it has set up its handling, ends it by the signal; it has done nothing
    // yet.
    bool beforeStart = *code == 128 + (i % 2 ? SIGTERM : SIGHUP) && SameWatched(s, before, now);
    // On a busy machine the signal may also come before the program has
    // read its answers: a batch job then ends as not done, the old file kept.
    bool undone = *code != 0 && *code == s.undoneExitCode && SameWatched(s, before, now);
    EXPECT_TRUE(*code == 0 || beforeStart || undone) << "hang-up " << i << ": exit code " << *code;
    EXPECT_EQ(CheckState(s, b, before, after, now), "") << "hang-up " << i;
    for (const auto& [rel, bytes] : now) EXPECT_FALSE(IsRewriteTemporary(rel)) << "hang-up " << i << ": " << rel;
    ++hangups;
    if (HasFailure()) return;
  }
  std::printf("[sweep] crash %s: %d kills at system calls (%d on the files written), %d timed kills, "
              "%d hang-ups; %d left the old file, %d the new one; %d runs after a kill finished the job\n",
              s.name.c_str(), killed, inRewrite, timedKills, hangups, sawOld, sawNew, reruns);
  ReportFigure("crash", s.name,
               std::to_string(killed) + " kills at system calls (" + std::to_string(inRewrite) +
                   " on the files written), " + std::to_string(timedKills) + " timed kills, " +
                   std::to_string(hangups) + " hang-ups");
}

INSTANTIATE_TEST_SUITE_P(Writes, Crash, ::testing::ValuesIn(CrashScenarios()),
                         [](const auto& info) { return info.param.name; });

// A kill in the middle of the kernel's copy of a mailbag addition (the
// preloaded library copies part of it and then kills the door) may leave a
// torn tail, but only until the next addition, which cuts it back before
// it appends: the mailbag is then the old one plus exactly one addition.
TEST(TornAppend, TheNextAdditionCutsBackWhatAKilledOneLeft) {
  Board b;
  b.WriteText("QOVFIND3.CNF", {"HOSTMAIN: " + b.dir()});
  b.WriteBytes("USER.HST", UserRecordBytes("JOHN SMITH", 5, 900101));
  b.WriteText("FILES.HST", {"open;0;Utilities"});
  std::vector<std::string> lines;
  for (int i = 0; i < 600; ++i) lines.push_back(ListLine("ZIP" + std::to_string(i) + ".ZIP", "A zipped file"));
  b.WriteText("open/XXXXXXXX.XXX", lines);
  const std::string old = "Earlier results\r\n";
  b.WriteBytes("MAILBAG.MSG", old);
  RunSpec spec;
  spec.program = "qovfind3";
  spec.args = {"FJOHN", "LSMITH", "HY", "MY"};  // the mailbag run: every file, straight in
  spec.cwd = b.dir();
  const Snapshot before = TakeSnapshot(b.dir());
  RunResult whole = test::RunBinary(spec);
  ASSERT_EQ(whole.exitCode, 0) << whole.out;
  const std::string addition = b.Read("MAILBAG.MSG").substr(old.size());
  ASSERT_GT(addition.size(), 8192u);

  std::mt19937 random(2024);
  int kills = Size(6, 200), torn = 0;
  for (int i = 0; i < kills; ++i) {
    RestoreSnapshot(b.dir(), before);
    std::size_t at = random() % addition.size();
    RunSpec k = spec;
    k.env = {{"LD_PRELOAD", QOV_SIGNAL_GAP_LIB},
             {"QOV_GAP_CALL", "copy_file_range"},
             {"QOV_GAP_KILL_AFTER", std::to_string(at)}};
    RunResult r = test::RunBinary(k);
    ASSERT_EQ(r.exitCode, 128 + SIGKILL) << "not killed in the copy, " << at << " bytes in";
    ASSERT_EQ(b.Read("MAILBAG.MSG"), old + addition.substr(0, at)) << "killed " << at << " bytes in";
    torn += at > 0;
    RunResult next = test::RunBinary(spec);
    ASSERT_EQ(next.exitCode, 0) << next.out;
    ASSERT_EQ(b.Read("MAILBAG.MSG"), old + addition) << "glued onto a torn addition killed " << at << " bytes in";
    ASSERT_FALSE(std::filesystem::exists(b.Path(".MAILBAG.MSG.journal")));
  }
  std::printf("[sweep] torn-append: %d kills inside the copy, %d left a torn tail, 0 stayed torn\n", kills, torn);
  ReportFigure("torn-append", "FinderMailbag",
               std::to_string(kills) + " kills inside the copy (" + std::to_string(torn) +
                   " left a torn tail), 0 torn after the next addition");
}

}  // namespace
}  // namespace qov::sweep
