// What a call holds and leaves: its processes, the node's files, its
// deadline for the logon and the nodes kept for callers who have logged on.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "node/node_board.h"

namespace qov::test {
namespace {

using sweep::Child;

// The process is gone, or a zombie nobody has reaped yet.
bool Ended(pid_t pid) {
  if (kill(pid, 0) != 0) return true;
  std::string stat = ReadProcFile("/proc/" + std::to_string(pid) + "/stat");
  std::size_t close = stat.rfind(')');
  return close == std::string::npos || stat.substr(close + 2, 1) == "Z";
}

pid_t NumberAfter(const std::string& out, const std::string& label) {
  std::size_t at = out.find(label);
  return at == std::string::npos ? -1 : static_cast<pid_t>(std::stol(out.substr(at + label.size())));
}

RunResult ListNodes(const NodeBoard& nb) {
  RunSpec list;
  list.program = "qovnode";
  list.args = {"/W"};
  return nb.b.Run(list);
}

// A door that leaves the call's session and ignores the hang-up: the call's
// end kills it after the grace time; should the node itself be killed, the
// next call of the node does.
TEST(QovnodeCall, ADoorThatLeavesTheSessionAndIgnoresHangUpEndsWithTheCall) {
  for (bool killNode : {false, true}) {
    NodeBoard nb({"NODES: 1"},
                 "setsid sh -c 'trap \"\" HUP; exec sleep 1000' &\necho \"DOOR=$! \"\nread answer\n");
    Child c;
    ASSERT_TRUE(c.Start(nb.Call(true)));
    ASSERT_TRUE(LogOn(c, "anna", "bell", "light"));
    ASSERT_TRUE(c.WaitForOutput("DOOR=", kPatienceMs)) << c.output();
    ASSERT_TRUE(c.WaitForOutput(" ", kPatienceMs, c.output().find("DOOR=")));
    pid_t door = NumberAfter(c.output(), "DOOR=");
    ASSERT_GT(door, 0);
    ASSERT_FALSE(Ended(door));
    if (killNode) {
      c.Signal(SIGKILL);
      ASSERT_TRUE(c.Wait(kPatienceMs).has_value());
      Child next;
      ASSERT_TRUE(next.Start(nb.Call(true)));
      ASSERT_TRUE(next.WaitForOutput("Node 1.", kPatienceMs)) << next.output();
      EXPECT_TRUE(WaitUntil([&] { return Ended(door); })) << "the killed call's door outlived it";
      next.CloseInput();
      ASSERT_TRUE(next.Wait(kPatienceMs).has_value());
    } else {
      c.CloseInput();
      ASSERT_TRUE(c.Wait(kPatienceMs).has_value());
      EXPECT_TRUE(Ended(door)) << "the door outlived the call";
      EXPECT_EQ(ListNodes(nb).out, "No node is in use.\n");
    }
  }
}

// The node's files are its own: a lock file that is a link is refused and
// what it names left alone; a caller starts with an empty node directory.
TEST(QovnodeCall, NodeFilesAreTheNodesOwn) {
  NodeBoard nb({"NODES: 1"}, "echo \"FILES=$(ls -A \"$QOV_NODE_DIR\" | tr '\\n' ,)END\"\nread answer\n");
  nb.b.MakeDir("NODES");
  nb.b.WriteBytes("precious", "keep me");
  std::filesystem::create_symlink(nb.b.Path("precious"), nb.b.Path("NODES/NODE1.LCK"));
  Child c;
  ASSERT_TRUE(c.Start(nb.Call()));
  ASSERT_TRUE(c.Wait(kPatienceMs).has_value());
  EXPECT_NE(c.output().find("NODE1.LCK is a symbolic link"), std::string::npos) << c.output();
  EXPECT_EQ(nb.b.Read("precious"), "keep me");
  RunResult listed = ListNodes(nb);
  EXPECT_EQ(listed.out, "No node is in use.\n");
  EXPECT_EQ(nb.b.Read("precious"), "keep me");

  std::filesystem::remove(nb.b.Path("NODES/NODE1.LCK"));
  nb.b.MakeDir("NODES/NODE1/DOOR");
  nb.b.WriteBytes("NODES/NODE1/DOOR/DORINFO1.DEF", "last caller");
  nb.b.WriteBytes("NODES/NODE1/.hidden", "x");
  std::filesystem::create_symlink(nb.b.Path("precious"), nb.b.Path("NODES/NODE1/link"));
  Child d;
  ASSERT_TRUE(d.Start(nb.Call()));
  ASSERT_TRUE(LogOn(d, "anna", "bell", "light"));
  ASSERT_TRUE(d.WaitForOutput("END", kPatienceMs)) << d.output();
  EXPECT_NE(d.output().find("FILES=END"), std::string::npos) << d.output();
  EXPECT_EQ(nb.b.Read("precious"), "keep me");
  d.CloseInput();
  ASSERT_TRUE(d.Wait(kPatienceMs).has_value());
}

// A node directory that cannot be made is told with the make's own reason,
// on standard error and in SYSTEM.ERR, and no caller is told the board is busy.
TEST(QovnodeCall, ANodeDirectoryThatCannotBeMadeSaysWhy) {
  NodeBoard probe;
  NodeBoard nb({"NODEDIR: " + probe.b.Path("USER.HST")});
  Child c;
  ASSERT_TRUE(c.Start(nb.Call()));
  EXPECT_EQ(c.Wait(kPatienceMs), 1);
  c.DrainOutput();
  EXPECT_NE(c.output().find("cannot make the node directory " + probe.b.Path("USER.HST") + "\\: File exists"),
            std::string::npos)
      << c.output();
  EXPECT_EQ(c.output().find("busy"), std::string::npos);
  std::vector<std::string> err = Lines(nb.b.Read("SYSTEM.ERR"));
  ASSERT_EQ(err.size(), 1u);
  EXPECT_NE(err[0].find(": File exists"), std::string::npos) << err[0];
}

TEST(QovnodeCall, ACallerWhoDoesNotLogOnInTimeIsSentAway) {
  NodeBoard nb({"LOGONTIME: 1S"});
  Child c;
  Child::Options o = nb.Call(true);
  o.env.push_back({"SOCAT_PEERADDR", "192.0.2.7"});
  ASSERT_TRUE(c.Start(o));
  ASSERT_TRUE(c.WaitForOutput("\x1b[6n", kPatienceMs));
  ASSERT_TRUE(c.WaitForOutput("You did not log on in time. Good-bye.", kPatienceMs)) << c.output();
  EXPECT_EQ(c.Wait(kPatienceMs), 0);
  EXPECT_EQ(WithoutClock(Lines(nb.b.Read("SYSTEM.ERR"))),
            (std::vector<std::string>{"QOVNODE " + TodayText() +
                                      " Not logged on in time on node 1 from 192.0.2.7"}));
  EXPECT_TRUE(CallLines(nb.b.Read("HOST.LOG")).empty());
  EXPECT_EQ(GuardLines(nb.b.Read("HOST.LOG")),
            (std::vector<std::string>{"QOVNODE call ended (not logged on in time) from 192.0.2.7 node 1"}));
}

// Strangers who hold the logon open cannot take the nodes kept for callers
// who have logged on: beyond the others they are turned away, and a seat
// they leave by logging on is free for the next caller.
TEST(QovnodeCall, SlowHoldersCannotTakeTheKeptNodes) {
  NodeBoard nb({"NODES: 5", "KEEPNODES: 1"});
  std::vector<std::unique_ptr<Child>> holders;
  for (int n = 1; n <= 4; ++n) {
    holders.push_back(std::make_unique<Child>());
    ASSERT_TRUE(holders.back()->Start(nb.Call(true)));
    ASSERT_TRUE(holders.back()->WaitForOutput("\x1b[6n", kPatienceMs));
  }
  Child fifth;
  ASSERT_TRUE(fifth.Start(nb.Call(true)));
  ASSERT_TRUE(fifth.WaitForOutput("all 5 lines are busy", kPatienceMs)) << fifth.output();
  EXPECT_EQ(fifth.Wait(kPatienceMs), 0);

  // One holder logs on; his seat goes to a caller who logs on on node 5.
  ASSERT_TRUE(LogOn(*holders[0], "anna", "bell", "light"));
  ASSERT_TRUE(holders[0]->WaitForOutput("SHELL FANNA", kPatienceMs)) << holders[0]->output();
  Child caller;
  ASSERT_TRUE(caller.Start(nb.Call(true)));
  ASSERT_TRUE(LogOn(caller, "john", "smith", "secret"));
  ASSERT_TRUE(caller.WaitForOutput("NODE=5", kPatienceMs)) << caller.output();
}

// A client that tells no window size gets 80 x 25, the size the sysop's
// tools need; one that tells it gets its own.
TEST(QovnodeCall, WindowSizeWithoutTheClientsWord) {
  NodeBoard nb({}, "echo \"SIZE=$(stty size)\"\nread answer\n");
  Child c;
  ASSERT_TRUE(c.Start(nb.Call(true)));
  ASSERT_TRUE(LogOn(c, "anna", "bell", "light"));
  ASSERT_TRUE(c.WaitForOutput("SIZE=25 80", kPatienceMs)) << c.output();
}

// A log that cannot be written is told: at start for a log directory that
// does not exist, and for each line that is lost.
TEST(QovnodeCall, AMissingLogDirectoryIsTold) {
  NodeBoard nb({"LOGDIR: " + std::string("/nonexistent/qov-logs")});
  Child c;
  ASSERT_TRUE(c.Start(nb.Call()));
  ASSERT_TRUE(LogOn(c, "anna", "bell", "light"));
  ASSERT_TRUE(c.WaitForOutput("SHELL FANNA", kPatienceMs)) << c.output();
  c.Send("bye\r");
  std::optional<int> code = c.Wait(kPatienceMs);
  c.DrainOutput();
  ASSERT_EQ(code, 0) << c.output();
  EXPECT_NE(c.output().find("qovnode: The log directory does not exist /nonexistent/qov-logs\\"),
            std::string::npos)
      << c.output();
  std::vector<std::string> err = WithoutClock(Lines(nb.b.Read("SYSTEM.ERR")));
  ASSERT_EQ(err.size(), 3u) << nb.b.Read("SYSTEM.ERR");
  EXPECT_EQ(err[0], "QOVNODE " + TodayText() + " The log directory does not exist /NONEXISTENT/QOV-LOGS\\");
  EXPECT_EQ(err[1], "QOVNODE " + TodayText() +
                        " Cannot write the log (No such file or directory) /NONEXISTENT/QOV-LOGS\\HOST.LOG");
  EXPECT_EQ(err[2].substr(err[2].find(" Cannot")), err[1].substr(err[1].find(" Cannot")));
}

}  // namespace
}  // namespace qov::test

namespace qov::test {
namespace {

using sweep::Child;

// The same new name on two nodes at once: one caller gets it, the other is
// told and asked again, and the file holds it once.
TEST(QovnodeCall, TwoCallersSigningUpOneNameGetItOnce) {
  NodeBoard nb;
  Child a, b;
  for (Child* c : {&a, &b}) {
    ASSERT_TRUE(c->Start(nb.Call()));
    ASSERT_TRUE(GiveNames(*c, "twin", "caller"));
    ASSERT_TRUE(c->WaitForOutput("Sign up as a new caller?", kPatienceMs)) << c->output();
    c->Send("y");
    ASSERT_TRUE(c->WaitForOutput("Choose a password", kPatienceMs));
    c->Send("harbour\rharbour\r");
    ASSERT_TRUE(c->WaitForOutput("without RETURN?", kPatienceMs));
  }
  a.Send("y");
  b.Send("y");
  auto settled = [](Child& c) {
    return c.WaitForOutput("SHELL FTWIN", 0) || c.WaitForOutput("That name was taken a moment ago.", 0);
  };
  ASSERT_TRUE(WaitUntil([&] {
    a.Pump(0);
    b.Pump(0);
    return settled(a) && settled(b);
  }));
  int shells = (a.output().find("SHELL FTWIN") != std::string::npos) +
               (b.output().find("SHELL FTWIN") != std::string::npos);
  EXPECT_EQ(shells, 1) << a.output() << "\n----\n" << b.output();
  std::string users = nb.b.Read("USER.HST");
  int twins = 0;
  for (std::size_t k = 0; k < users.size() / 73; ++k) twins += RecordAt(users, k).name == "TWIN CALLER";
  EXPECT_EQ(twins, 1);
}

// Keys typed in the same piece as the terminal's cursor report are keys:
// here the answer to the colour question.
TEST(QovnodeCall, KeysBehindTheCursorReportAreKept) {
  NodeBoard nb;
  Child c;
  ASSERT_TRUE(c.Start(nb.Call()));
  ASSERT_TRUE(c.WaitForOutput("\x1b[6n", kPatienceMs));
  c.Send("\x1b[1;2Rn");
  ASSERT_TRUE(c.WaitForOutput("Your first name: ", kPatienceMs)) << c.output();
  EXPECT_NE(c.output().find("[Y/n] N"), std::string::npos) << c.output();
}

// Floods both ways meet full channels, not growing memory: keys the shell
// does not read stay in the caller's socket, and output the caller does not
// read stays in the shell's terminal; all of it arrives once he reads.
TEST(QovnodeCall, FloodsBothWaysStayInBoundedMemory) {
  const std::size_t kFlood = 8u << 20;
  const long long kBoundKb = 6 * 1024;
  {
    NodeBoard nb({}, "echo BUSY\nexec sleep 1000\n");
    Child c;
    ASSERT_TRUE(c.Start(nb.Call(true)));
    ASSERT_TRUE(LogOn(c, "anna", "bell", "light"));
    ASSERT_TRUE(c.WaitForOutput("BUSY", kPatienceMs)) << c.output();
    std::string keys(kFlood, 'k');
    std::size_t sent = 0;
    // Sent until the line takes no more while every process of the call sleeps.
    ASSERT_TRUE(WaitUntil([&] {
      std::size_t took = c.Offer(keys.substr(0, kFlood - sent));
      sent += took;
      return sent == kFlood || (took == 0 && c.WaitAsleep(kPatienceMs) && c.Offer("k") == 0);
    }));
    if (kMemoryBoundsHold) {
      EXPECT_LT(PeakKb(c.pid()), kBoundKb) << "after " << sent << " bytes of keys";
    }
    c.CloseInput();
    ASSERT_TRUE(c.Wait(kPatienceMs).has_value());
  }
  {
    NodeBoard nb({}, "stty icrnl\necho READY\nread go\nhead -c 8388608 /dev/zero | tr '\\0' x\necho DONE\nread end\n");
    Child c;
    ASSERT_TRUE(c.Start(nb.Call(true)));
    ASSERT_TRUE(LogOn(c, "anna", "bell", "light"));
    ASSERT_TRUE(c.WaitForOutput("READY", kPatienceMs)) << c.output();
    std::size_t before = c.output().size();
    c.Send("\r");
    // The caller reads nothing until the whole call sleeps on full buffers.
    ASSERT_TRUE(WaitUntil([&] { return SessionAsleep(c.pid()); }));
    if (kMemoryBoundsHold) {
      EXPECT_LT(PeakKb(c.pid()), kBoundKb);
    }
    ASSERT_TRUE(c.WaitForOutput("DONE", kPatienceMs, before));
    std::string out = c.output().substr(before);
    EXPECT_EQ(static_cast<std::size_t>(std::count(out.begin(), out.end(), 'x')), kFlood);
    c.CloseInput();
    ASSERT_TRUE(c.Wait(kPatienceMs).has_value());
  }
}

}  // namespace
}  // namespace qov::test
