// A full disk during each write the suite makes: every write to the file
// (or its temporary) fails in turn with ENOSPC, and the disk also runs out
// part-way through a write (a file size limit, so the kernel writes what
// fits and then refuses). Each time the program says so where it has
// something to say, ends with exit code 0 (a batch job that could not do
// its job with its failure code), and the file it was writing is
// byte for byte the old one, with no temporary left beside it.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "harness/screen_dump.h"
#include "reliability/sweep_scenarios.h"
#include "reliability/sweep_support.h"

namespace qov::sweep {
namespace {

using test::Board;
using test::RunResult;
using test::RunSpec;

// The watched files a system call works on: the file itself or its
// temporary.
std::set<std::string> FilesOfCall(const Scenario& s, const Board& b, const std::string& line) {
  std::set<std::string> files;
  for (const std::string& w : s.watched) {
    std::string path = b.Path(w);
    std::size_t slash = path.rfind('/');
    std::string temp = path.substr(0, slash + 1) + "." + path.substr(slash + 1) + ".";
    if (line.find(path) != std::string::npos || line.find(temp) != std::string::npos) files.insert(w);
  }
  return files;
}

// "" when each file whose write failed is as it was before the run (or in
// a state between two whole steps of it), every other watched file is the
// old or the new one, and no temporary is left; else what is wrong.
std::string Unchanged(const Scenario& s, const std::set<std::string>& failing, const Snapshot& before,
                      const Snapshot& after, const Snapshot& now) {
  auto same = [](const Snapshot& x, const Snapshot& y, const std::string& w) {
    auto a = x.find(w), b = y.find(w);
    return (a == x.end() && b == y.end()) || (a != x.end() && b != y.end() && a->second == b->second);
  };
  for (const std::string& w : s.watched) {
    if (same(before, now, w)) continue;
    auto n = now.find(w);
    if (n != now.end() && s.acceptable && s.acceptable(w, n->second)) continue;
    if (!failing.count(w) && same(after, now, w)) continue;
    auto o = before.find(w);
    return w + " changed: " + (o == before.end() ? std::string("none") : std::to_string(o->second.size())) +
           " -> " + (n == now.end() ? std::string("none") : std::to_string(n->second.size())) + " bytes";
  }
  for (const auto& [rel, bytes] : now)
    if (IsRewriteTemporary(rel)) return "temporary left: " + rel;
  return "";
}

// The output as text one can read in a failure message.
std::string Printable(const std::string& out) {
  std::string t;
  for (unsigned char c : out.substr(out.size() > 600 ? out.size() - 600 : 0))
    t += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n\n") : c < 32 || c > 126 ? "?" : std::string(1, static_cast<char>(c));
  return t;
}

class DiskFull : public ::testing::TestWithParam<Scenario> {};

TEST_P(DiskFull, EveryFailedWriteLeavesTheOldFile) {
  const Scenario& s = GetParam();
  Board b;
  s.build(b);
  RunSpec spec = s.run;
  spec.cwd = b.dir();
  const std::string dump = b.Path("sweep.dump");
  if (s.screen) spec.env.push_back({"QOV_SCREEN_DUMP", dump});
  // What the program showed: its output, or for a full-screen tool its
  // screens.
  auto shown = [&](const std::string& out) {
    if (!s.screen) return out;
    std::string text;
    for (const test::ScreenFrame& f : test::ReadScreenDump(dump))
      for (const std::string& row : f.rows) text += row + "\n";
    std::remove(dump.c_str());
    return text;
  };
  const Snapshot before = TakeSnapshot(b.dir());
  ASSERT_EQ(test::RunBinary(spec).exitCode, 0);
  const Snapshot after = TakeSnapshot(b.dir());
  RestoreSnapshot(b.dir(), before);
  std::vector<TracedCall> calls = TraceCalls(spec);
  RestoreSnapshot(b.dir(), before);

  // The writes to a watched file or a temporary, and the opens that create
  // one.
  std::vector<TracedCall> targets;
  for (const TracedCall& c : calls) {
    bool onWork = !FilesOfCall(s, b, c.line).empty();
    bool creates = c.name == "openat" && c.line.find("O_CREAT") != std::string::npos;
    bool writes = c.name == "write" || c.name == "pwrite64" || c.name == "copy_file_range";
    if (onWork && (writes || creates)) targets.push_back(c);
  }
  ASSERT_FALSE(targets.empty());
  int failed = 0;
  for (const TracedCall& t : targets) {
    RestoreSnapshot(b.dir(), before);
    RunResult r = RunInjected(spec, t.name, t.number, "error=ENOSPC");
    std::string where = "ENOSPC at " + t.line;
    EXPECT_EQ(r.exitCode, s.fullDiskExitCode) << where;
    EXPECT_FALSE(r.timedOut) << where;
    EXPECT_EQ(Unchanged(s, FilesOfCall(s, b, t.line), before, after, TakeSnapshot(b.dir())), "") << where;
    if (!s.fullDiskMessage.empty()) {
      std::string out = shown(r.out);
      EXPECT_NE(out.find(s.fullDiskMessage), std::string::npos) << where << "\n" << Printable(out);
    }
    ++failed;
    if (HasFailure()) return;
  }

  // The disk fills part-way: a file size limit below what the rewrite or
  // the append needs.
  std::vector<long long> limits;
  for (const std::string& w : s.inPlace ? std::vector<std::string>{} : s.watched) {
    long long was = before.count(w) ? static_cast<long long>(before.at(w).size()) : 0;
    long long will = after.count(w) ? static_cast<long long>(after.at(w).size()) : 0;
    // A rewrite starts its temporary at 0; an append starts at the old size.
    bool append = will > was && after.at(w).compare(0, static_cast<std::size_t>(was), before.count(w) ? before.at(w) : "") == 0;
    long long from = append ? was : 0;
    if (will <= from) continue;
    for (long long at : {from, from + 1, (from + will) / 2, will - 1}) {
      // The screen dump of a full-screen tool needs room of its own.
      if (!s.screen || at >= 100000) limits.push_back(at);
    }
  }
  int partial = 0;
  for (long long limit : limits) {
    RestoreSnapshot(b.dir(), before);
    Child c;
    Child::Options o;
    o.argv = {spec.program};
    o.argv.insert(o.argv.end(), spec.args.begin(), spec.args.end());
    o.cwd = b.dir();
    o.env = spec.env;
    o.fakeTime = spec.fakeTime;
    o.fileSizeLimit = limit;
    ASSERT_TRUE(c.Start(o));
    c.Send(spec.input);
    c.CloseInput();
    std::optional<int> code = c.Wait();
    std::string where = "file size limit " + std::to_string(limit);
    ASSERT_TRUE(code.has_value()) << where;
    EXPECT_EQ(*code, s.fullDiskExitCode) << where;
    std::set<std::string> failing;
    for (const std::string& w : s.watched)
      if (after.count(w) && static_cast<long long>(after.at(w).size()) > limit) failing.insert(w);
    EXPECT_EQ(Unchanged(s, failing, before, after, TakeSnapshot(b.dir())), "") << where;
    if (!s.fullDiskMessage.empty()) {
      std::string out = shown(c.output());
      EXPECT_NE(out.find(s.fullDiskMessage), std::string::npos) << where << "\n" << Printable(out);
    }
    ++partial;
    if (HasFailure()) return;
  }
  std::printf("[sweep] disk full %s: %d writes failed in turn, %d partial writes; the old file "
              "stayed every time%s\n",
              s.name.c_str(), failed, partial, s.fullDiskMessage.empty() ? "" : ", reported");
  ReportFigure("diskfull", s.name,
               std::to_string(failed) + " failed writes, " + std::to_string(partial) + " partial writes");
}

INSTANTIATE_TEST_SUITE_P(Writes, DiskFull, ::testing::ValuesIn(CrashScenarios()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace qov::sweep
