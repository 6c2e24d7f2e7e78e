// Sixteen nodes appending to the same shared file at the same moment: each
// program is brought to the prompt just before its append, then all get the
// last key at once. Every addition must arrive whole, none lost, none
// mixed into another.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "harness/screen_dump.h"
#include "platform/file_lock.h"
#include "reliability/sweep_scenarios.h"
#include "reliability/sweep_support.h"

namespace qov::sweep {
namespace {

using test::Board;

// Some numbers in the tests are worked out for sixteen: the counter that ends at NC:116 and the
// pairs made with i % 8. Letter() gives one capital letter or digit only up to i = 34, so a much
// larger count breaks the names too.
constexpr int kNodes = 16;

// One running program. dump is the path of its screen dump and stays empty for programs that are
// watched through their plain output.
struct Node {
  std::unique_ptr<Child> child = std::make_unique<Child>();
  std::string dump;
};

// Starts the nodes, waits until each shows its prompt, then sends the last
// key to all of them as close together as it can.
void RunTogether(std::vector<Node>& nodes, const std::vector<Child::Options>& options,
                 const std::vector<std::string>& keys, const std::string& prompt, bool screen,
                 const std::string& last) {
  // The keys go in right after each start, typed ahead, so the start-ups of all the nodes overlap
  // instead of running one after the other.
  for (int i = 0; i < kNodes; ++i) {
    ASSERT_TRUE(nodes[i].child->Start(options[i]));
    nodes[i].child->Send(keys[i]);
  }
  for (int i = 0; i < kNodes; ++i) {
    // Pump(0) takes in what the child has written so far, so each poll looks at fresh output. With
    // a screen dump only the last frame counts, since an earlier frame may show a prompt that has
    // since gone; plain output is searched from its beginning.
    bool there = test::WaitUntil([&] {
      nodes[i].child->Pump(0);
      if (screen) {
        std::vector<test::ScreenFrame> frames = test::ReadScreenDump(nodes[i].dump);
        return !frames.empty() && frames.back().Contains(prompt);
      }
      return nodes[i].child->output().find(prompt) != std::string::npos;
    });
    ASSERT_TRUE(there) << "node " << i << " never reached \"" << prompt << "\"\n" << nodes[i].child->output();
  }
  // A prompt can be visible a moment before its program waits for a key. All nodes must be asleep
  // before the first last key goes out, or a late one would miss the crowd that the test is about.
  for (int i = 0; i < kNodes; ++i) ASSERT_TRUE(nodes[i].child->WaitAsleep()) << "node " << i;
  // Sending and closing are separate loops so that nothing comes between one node's last key and
  // the next one's. The closed input then ends a program whose last keys hold no quit command,
  // such as the lone RETURN for the menu shell and the finder.
  for (Node& n : nodes) n.child->Send(last);
  for (Node& n : nodes) n.child->CloseInput();
  for (int i = 0; i < kNodes; ++i) {
    std::optional<int> code = nodes[i].child->Wait();
    ASSERT_TRUE(code.has_value()) << "node " << i;
    EXPECT_EQ(*code, 0) << "node " << i;
  }
}

// The file is the additions, each whole, in some order.
void ExpectWholeAdditions(const std::string& file, const std::string& before,
                          std::vector<std::string> additions) {
  // A file shorter than the old contents fails here too, so the walk below starts inside the file
  // or at its end.
  ASSERT_EQ(file.compare(0, before.size(), before), 0) << "the old contents changed";
  std::size_t at = before.size();
  while (at < file.size()) {
    // The file is matched piece by piece from the end of the old contents, and each match is
    // struck off the list. A text expected twice must therefore be there exactly twice: a third
    // copy finds no partner and fails. No addition may be the start of another, or the shorter one
    // could be matched in its place; the line end that closes each addition sees to that.
    auto it = std::find_if(additions.begin(), additions.end(),
                           [&](const std::string& a) { return file.compare(at, a.size(), a) == 0; });
    ASSERT_NE(it, additions.end()) << "mixed or unknown text at byte " << at << ": "
                                   << file.substr(at, 120);
    at += it->size();
    additions.erase(it);
  }
  EXPECT_TRUE(additions.empty()) << additions.size() << " additions lost";
}

// The fixed clock makes the dates in the expected text constant: the error lines below carry
// 31-05-26.
Child::Options Options(const Board& b, std::vector<std::string> argv, const std::string& dump = "") {
  Child::Options o;
  o.argv = std::move(argv);
  o.cwd = b.dir();
  o.env = {{"PATH", "/usr/bin:/bin"}};
  if (!dump.empty()) o.env.push_back({"QOV_SCREEN_DUMP", dump});
  o.fakeTime = "2026-05-31 12:00:00";
  return o;
}

// One character per node: 0 gives 1, 8 gives 9, 9 gives A and 15 gives G. Read as a base 36 digit
// it is i + 1, which the bulletin test uses to get from a caller's name back to the node.
std::string Letter(int i) { return std::string(1, static_cast<char>(i < 9 ? '1' + i : 'A' + i - 9)); }

TEST(Concurrent, SixteenNodesLogErrorsAtOnce) {
  for (int round = 0; round < Size(1, 10); ++round) {
    Board b;
    // Each pair of nodes fails to show a file of its own, with a long name.
    std::vector<std::string> menu{"HOSTMAIN:" + b.dir()};
    std::vector<std::string> lines;
    for (int i = 0; i < kNodes; ++i) {
      // Nodes i and i + 8 share a name, so the menu needs eight entries while sixteen lines are
      // expected, each text twice. Two equal lines written over each other would leave one of them
      // missing from the file.
      std::string name = "MISSING" + std::to_string(i % 8) + std::string(90, 'X') + ".TXT";
      if (i < 8) menu.push_back("S;" + Letter(i) + ";News;" + name);
      lines.push_back("QOVENTR3 31-05-26 Unable to find " + name + "\r\n");
    }
    menu.push_back("X;Q;Goodbye");
    b.WriteText("QOVENTR3.MNU", menu);
    // An older line from another program must still head the file afterwards, which shows that the
    // log is added to and not written anew.
    const std::string before = "QOVFIND3 30-05-26 Unable to find  USER.HST\r\n";
    b.WriteBytes("SYSTEM.ERR", before);
    std::vector<Node> nodes(kNodes);
    std::vector<Child::Options> options;
    std::vector<std::string> keys;
    for (int i = 0; i < kNodes; ++i) {
      options.push_back(Options(b, {"qoventr3", "FJOHN", "LSMITH", "HY"}));
      keys.push_back(Letter(i % 8));
    }
    RunTogether(nodes, options, keys, "Press Return to continue.", false, "\r");
    ExpectWholeAdditions(b.Read("SYSTEM.ERR"), before, lines);
  }
  ReportFigure("concurrent", "SYSTEM.ERR", std::to_string(kNodes) + " nodes x " +
                                               std::to_string(Size(1, 10)) + " rounds, every line whole");
}

// Sixteen nodes end their calls at once, each with a call log of its own
// and one bulletin for all: every run counts its own caller, so the caller
// number rises by exactly sixteen, and the bulletin and the counter line
// name the same last caller. The runs are held at the bulletin's lock
// until all sixteen wait there.
TEST(Concurrent, SixteenBulletinRunsCountEveryCallOnce) {
  for (int round = 0; round < Size(1, 10); ++round) {
    Board b;
    b.MakeDir("OUT");
    // The second line is the counter the runs update: from 100, sixteen calls must lead to 116. A
    // run that read the number before another had written it back would leave it lower.
    b.WriteText("OUT/QOVLAST3.CNF", {"Caller %CALLERNUM was %FIRST %LAST", "NC:100    NOBODY YET 00:00"});
    std::vector<Child> runs(kNodes);
    {
      // The lock is taken before any run starts and given up at the end of this block. The runs
      // are waited for only after the block, because none of them can finish while the test holds
      // it.
      platform::FileLock held = platform::FileLock::Take(b.Path("OUT/LASTCALL.TXT"));
      ASSERT_TRUE(held);
      for (int i = 0; i < kNodes; ++i) {
        std::string dir = "LOG" + Letter(i);
        b.MakeDir(dir);
        // Name and minute both come from i, so they can be checked against each other: node 0 is
        // CALLER 1 at 14:10, node 15 is CALLER G at 14:25.
        b.WriteBytes(dir + "/HOST.LOG", HostLog("14:" + std::to_string(10 + i) + " 31/05", "CALLER " + Letter(i)));
        ASSERT_TRUE(runs[i].Start(Options(b, {"qovlast3", dir, "OUT"})));
      }
      // Each run waits for the lock (a blocked request in /proc/locks) or,
      // were there no lock, has already ended.
      for (int i = 0; i < kNodes; ++i) {
        // In /proc/locks an arrow marks a request that is blocked, not a lock that is held. The
        // spaces around the process number keep 123 from matching 1234.
        const std::string waiting = "-> FLOCK";
        const std::string pid = " " + std::to_string(runs[i].pid()) + " ";
        ASSERT_TRUE(test::WaitUntil([&] {
          if (!runs[i].running()) return true;
          std::istringstream locks(test::ReadProcFile("/proc/locks"));
          for (std::string line; std::getline(locks, line);) {
            if (line.find(waiting) != std::string::npos && line.find(pid) != std::string::npos) return true;
          }
          return false;
        })) << "run " << i << " never reached the lock";
      }
    }
    for (int i = 0; i < kNodes; ++i) EXPECT_EQ(runs[i].Wait(), 0) << "run " << i << ": " << runs[i].output();
    std::string counter = b.Read("OUT/QOVLAST3.CNF");
    const std::string head = "Caller %CALLERNUM was %FIRST %LAST\r\nNC:116    CALLER ";
    ASSERT_EQ(counter.substr(0, head.size()), head) << counter;
    // Which run gets the lock last is left open, so the caller's letter is read from the file and
    // the time worked out from it. For CALLER A, base 36 gives 10, less 1 is node 9, and 10 + 9
    // makes 14:19, the minute in that node's log.
    std::string last = counter.substr(head.size(), 1);
    EXPECT_EQ(counter.substr(head.size() + 1), " 14:" + std::to_string(10 + std::stoi(last, nullptr, 36) - 1) +
                                                   " 31/05\r\n")
        << counter;
    // The bulletin must carry the same number and letter as the counter line; a bulletin left by
    // one run beside a counter left by another would differ here.
    EXPECT_EQ(b.Read("OUT/LASTCALL.TXT"), "Caller 116 was CALLER " + last + "\r\n");
  }
  ReportFigure("concurrent", "LASTCALL.TXT",
               std::to_string(kNodes) + " bulletin runs x " + std::to_string(Size(1, 10)) +
                   " rounds, the caller number up by exactly " + std::to_string(kNodes));
}

// Node i finds the 400 files of its own name and adds them to the mailbag;
// the nodes run in a directory each or all in the board's own.
void FillTheMailbagAtOnce(bool directoryPerNode) {
  for (int round = 0; round < Size(1, 10); ++round) {
    Board b;
    b.WriteText("QOVFIND3.CNF", {"HOSTMAIN: " + b.dir()});
    b.WriteBytes("USER.HST", UserRecordBytes("JOHN SMITH", 5, 900101));
    b.WriteText("FILES.HST", {b.Path("open") + ";0;Utilities"});
    std::vector<std::string> list;
    std::vector<std::string> additions(kNodes);
    for (int i = 0; i < kNodes; ++i) {
      // The whole addition as the mailbag should hold it: the area heading, 400 file lines and a
      // rule of 79 dashes. ExpectWholeAdditions takes it as one piece, so a single foreign line
      // inside it fails the test.
      additions[i] = "\r\nFile Area -  1 Utilities\r\n";
      for (int f = 0; f < 400; ++f) {
        std::string name = "N" + Letter(i) + "F" + std::to_string(f) + ".ZIP";
        list.push_back(ListLine(name, "Node file"));
        // The finder shows the name padded to eight characters before its extension: N1F0.ZIP
        // becomes "N1F0    .ZIP".
        std::string padded = name.substr(0, name.find('.'));
        padded.resize(8, ' ');
        additions[i] += " " + padded + ".ZIP   35K  Node file\r\n";
      }
      additions[i] += std::string(79, '-') + "\r\n";
    }
    b.WriteText("open/XXXXXXXX.XXX", list);
    const std::string before = "Earlier\r\n";
    b.WriteBytes("MAILBAG.MSG", before);
    std::vector<Node> nodes(kNodes);
    std::vector<Child::Options> options;
    std::vector<std::string> keys;
    for (int i = 0; i < kNodes; ++i) {
      Child::Options o = Options(b, {"qovfind3", "FJOHN", "LSMITH", "HY"});
      // Each directory has its own configuration, but HOSTMAIN names the board's directory in all
      // of them, so the mailbag is still the one shared file.
      if (directoryPerNode) {
        b.MakeDir("node" + std::to_string(i));
        b.WriteText("node" + std::to_string(i) + "/QOVFIND3.CNF", {"HOSTMAIN: " + b.dir()});
        o.cwd = b.Path("node" + std::to_string(i));
      }
      options.push_back(o);
      // A search (its paging stopped at the first More prompt), then "!".
      keys.push_back("SN" + Letter(i) + "F\rN!");
    }
    RunTogether(nodes, options, keys, "MAILBAG Y/N? : Y", false, "\r");
    std::string mailbag = b.Read("MAILBAG.MSG");
    ExpectWholeAdditions(mailbag, before, additions);
    // With a directory for each node the board's own directory is not where the finders work, so
    // the check means something only when they share it.
    if (!directoryPerNode) {
      EXPECT_FALSE(b.Exists("FIND3$$$")) << "a scratch directory left";
    }
  }
}

TEST(Concurrent, SixteenNodesFillTheMailbagAtOnce) {
  FillTheMailbagAtOnce(true);
  ReportFigure("concurrent", "MAILBAG.MSG",
               std::to_string(kNodes) + " nodes x " + std::to_string(Size(1, 10)) +
                   " rounds, additions of 400 lines each, every one whole");
}

// In one directory the finders' scratch files could collide as well as their additions. Results
// taken from another node would turn up as an addition that is there twice while another is lost.
TEST(Concurrent, SixteenFindersInOneDirectoryFillTheMailbagAtOnce) {
  FillTheMailbagAtOnce(false);
  ReportFigure("concurrent", "MAILBAG.MSG, one directory",
               std::to_string(kNodes) + " finders in one directory x " +
                   std::to_string(Size(1, 10)) + " rounds, each adding only its own results");
}

// Sixteen viewers in one directory each search into the mailbag at the same
// moment and keep their results for the host.
TEST(Concurrent, SixteenViewersInOneDirectoryKeepTheirOwnResults) {
  for (int round = 0; round < Size(1, 10); ++round) {
    Board b;
    b.WriteText("QOVVIEW3.CNF", {"HOSTMAIN: " + b.dir(), "Master list;ALL.TXT"});
    std::vector<std::string> list;
    std::vector<std::string> results(kNodes), additions(kNodes);
    for (int i = 0; i < kNodes; ++i) {
      for (int f = 0; f < 200; ++f) {
        std::string line = "N" + Letter(i) + "F" + std::to_string(f) + ".ZIP Node file";
        list.push_back(line);
        results[i] += line + "\r\n";
      }
      // The mailbag gets the found lines and a closing rule; the results kept for the host are the
      // same lines without the rule.
      additions[i] = results[i] + std::string(79, '-') + "\r\n";
    }
    b.WriteText("ALL.TXT", list);
    std::vector<Node> nodes(kNodes);
    std::vector<Child::Options> options;
    std::vector<std::string> keys;
    for (int i = 0; i < kNodes; ++i) {
      options.push_back(Options(b, {"qovview3", "HY"}));
      // The pattern is typed without its RETURN, so the nodes are held before the search itself.
      // The last keys then set off search, mailbag addition and quit in one go, unlike the finder
      // test, where the search is already done.
      keys.push_back("!1\rN" + Letter(i) + "F");
    }
    RunTogether(nodes, options, keys, "Search string :", false, "\rQ");
    ExpectWholeAdditions(b.Read("MAILBAG.MSG"), "", additions);
    for (int i = 0; i < kNodes; ++i) {
      // The results outlive the viewer, in a directory named after its process number, so they are
      // read after all the viewers have ended.
      std::string kept = "VIEW3$$$/" + std::to_string(nodes[i].child->pid()) + "/QOVVIEW3.$$$";
      ASSERT_TRUE(b.Exists(kept)) << "node " << i;
      EXPECT_EQ(b.Read(kept), results[i]) << "node " << i;
    }
  }
  ReportFigure("concurrent", "viewer results",
               std::to_string(kNodes) + " viewers in one directory x " +
                   std::to_string(Size(1, 10)) + " rounds, each keeping only its own results");
}

// Two callers at the finder in one directory, one after the other's steps:
// one's search and quit neither replace nor remove the other's results.
TEST(Concurrent, TwoFindersInOneDirectoryKeepTheirOwnResults) {
  Board b;
  b.WriteText("QOVFIND3.CNF", {"HOSTMAIN: " + b.dir()});
  // John's level 5 opens the first area but not the club, which asks for 9; Anna's 9 opens both.
  // Their results thus differ in the club's part as well as in the names found.
  b.WriteBytes("USER.HST", UserRecordBytes("JOHN SMITH", 5, 900101) +
                               UserRecordBytes("ANNA BELL", 9, 900101));
  b.WriteText("FILES.HST", {b.Path("open") + ";0;Utilities", b.Path("club") + ";9;Club"});
  b.WriteText("open/XXXXXXXX.XXX", {ListLine("AAA1.ZIP", "Open file"), ListLine("BBB1.ZIP", "Open file")});
  b.WriteText("club/XXXXXXXX.XXX", {ListLine("AAA2.ZIP", "Club file"), ListLine("BBB2.ZIP", "Club file")});
  Child john, anna;
  ASSERT_TRUE(john.Start(Options(b, {"qovfind3", "FJOHN", "LSMITH", "HY"})));
  ASSERT_TRUE(anna.Start(Options(b, {"qovfind3", "FANNA", "LBELL", "HY"})));
  const std::string prompt = "(Q)uit: ";
  ASSERT_TRUE(john.WaitForOutput(prompt, 10000));
  ASSERT_TRUE(anna.WaitForOutput(prompt, 10000));
  // The menu prompt is already in the output once, so the wait must begin after what has been read
  // so far, or it would succeed before the search had run.
  std::size_t from = john.output().size();
  john.Send("SAAA\r");
  ASSERT_TRUE(john.WaitForOutput(prompt, 10000, from)) << john.output();
  from = anna.output().size();
  anna.Send("SBBB\r");
  ASSERT_TRUE(anna.WaitForOutput(prompt, 10000, from)) << anna.output();
  // Anna searches and leaves between John's search and his request to add it, the moment at which
  // a shared results file would be replaced or removed.
  anna.Send("Q");
  EXPECT_EQ(anna.Wait(10000), 0);
  from = john.output().size();
  john.Send("!");
  ASSERT_TRUE(john.WaitForOutput("Add previous Search to MAILBAG", 10000, from)) << john.output();
  john.Send("\r");
  ASSERT_TRUE(john.WaitForOutput("List added to MAILBAG", 10000, from)) << john.output();
  john.Send("Q");
  EXPECT_EQ(john.Wait(10000), 0);
  // John's own search is what must arrive: AAA1 and the refusal for the club. BBB1 or any club
  // file here would have come from Anna's search.
  EXPECT_EQ(b.Read("MAILBAG.MSG"), "\r\nFile Area -  1 Utilities\r\n AAA1    .ZIP   35K  Open file\r\n"
                                   "\r\nFile Area -  2 Club\r\n Restricted access!\r\n" +
                                       std::string(79, '-') + "\r\n");
  EXPECT_FALSE(b.Exists("FIND3$$$"));
}

// Two viewers in one directory: one's search, shown and cleared, leaves the
// other's kept results in place.
TEST(Concurrent, TwoViewersInOneDirectoryKeepTheirOwnResults) {
  Board b;
  b.WriteText("QOVVIEW3.CNF", {"HOSTMAIN: " + b.dir(), "Master list;ALL.TXT"});
  b.WriteText("ALL.TXT", {"AAA.ZIP first", "BBB.ZIP second"});
  Child first, second;
  ASSERT_TRUE(first.Start(Options(b, {"qovview3", "HY"})));
  ASSERT_TRUE(second.Start(Options(b, {"qovview3", "HY"})));
  const std::string prompt = "(Q)uit: ";
  ASSERT_TRUE(first.WaitForOutput(prompt, 10000));
  ASSERT_TRUE(second.WaitForOutput(prompt, 10000));
  std::size_t from = first.output().size();
  // The first viewer searches into the mailbag and stays at its prompt, while the second only
  // shows its results on the screen and then quits.
  first.Send("!1\rAAA\r");
  ASSERT_TRUE(first.WaitForOutput(prompt, 10000, from)) << first.output();
  from = second.output().size();
  second.Send("S1\rBBB\r");
  ASSERT_TRUE(second.WaitForOutput("[RETURN]", 10000, from)) << second.output();
  EXPECT_EQ(second.output().find("AAA.ZIP", from), std::string::npos) << second.output();
  second.Send("\rQ");
  EXPECT_EQ(second.Wait(10000), 0);
  first.Send("Q");
  EXPECT_EQ(first.Wait(10000), 0);
  EXPECT_EQ(b.Read("MAILBAG.MSG"), "AAA.ZIP first\r\n" + std::string(79, '-') + "\r\n");
  // Only the first viewer's directory is left: the second's is gone with its cleared results, and
  // the first's survives both the other's exit and its own.
  EXPECT_EQ(b.List("VIEW3$$$"), std::vector<std::string>{std::to_string(first.pid())});
  EXPECT_EQ(b.Read("VIEW3$$$/" + std::to_string(first.pid()) + "/QOVVIEW3.$$$"), "AAA.ZIP first\r\n");
}

TEST(Concurrent, SixteenNodesAddToAMemberListAtOnce) {
  for (int round = 0; round < Size(1, 10); ++round) {
    Board b;
    b.MakeDir("A");
    std::string index, users;
    std::vector<std::string> added;
    for (int i = 0; i < kNodes; ++i) {
      std::string name = "MEMBER " + std::to_string(i) + "X";
      // Message i + 1 is written by member i, so each node can reach an author of its own by
      // message number.
      index += HeaderBytes(static_cast<unsigned>(i + 1), 950101, name);
      b.WriteBytes("A/" + std::to_string(i + 1) + ".MSG", "text\r\n");
      users += UserRecordBytes(name, 1, 900101);
      added.push_back(name + "\r\n");
    }
    b.WriteBytes("A/MESSAGE.IDX", index);
    b.WriteBytes("USER.HST", users);
    b.WriteBytes("MESSAGES.HST", b.Path("A") + ";0;Club;;MEMBERS.LST\r\n");
    b.WriteBytes("QOVMESS3.CNF", "HOSTMAIN: " + b.dir() + "\r\nSYSOP: JOHN SMITH\r\nVERSION: KM3\r\n");
    std::string before;
    for (int i = 0; i < 100; ++i) before += "OLD MEMBER" + std::to_string(i) + "\r\n";
    b.WriteBytes("MEMBERS.LST", before);
    std::vector<Node> nodes(kNodes);
    std::vector<Child::Options> options;
    std::vector<std::string> keys;
    for (int i = 0; i < kNodes; ++i) {
      // This program is followed through its screen dump, so each node needs a file of its own; in
      // a shared one a node could be taken for ready on another's screen.
      nodes[i].dump = b.Path("dump" + std::to_string(i));
      options.push_back(Options(b, {"qovmess3", "/A"}, nodes[i].dump));
      // Node i goes to message i + 1 and asks to add its author.
      keys.push_back("G" + std::to_string(i + 1) + "\rI");
    }
    // The nodes are held at the question for the area. The answer 1 names the same area for all of
    // them, so all sixteen names go into the one member list, and Q then quits.
    RunTogether(nodes, options, keys, "Area Number :", true, "1\rQ");
    ExpectWholeAdditions(b.Read("MEMBERS.LST"), before, added);
  }
  ReportFigure("concurrent", "member list",
               std::to_string(kNodes) + " nodes x " + std::to_string(Size(1, 10)) + " rounds, every name whole");
}

}  // namespace
}  // namespace qov::sweep
