// The front door with a stand-in shell: logon, character set, wrong
// passwords, sign-up, nodes, hang-up, idle callers and hostile bytes, on
// pipes and on a stream socket as an inetd-style supervisor gives it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <pwd.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>

#include "node/node_board.h"

namespace qov::test {
namespace {

using sweep::Child;
using sweep::NowMs;

std::string Iac(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s += static_cast<char>(b);
  return s;
}

TEST(Qovnode, LogsOnAndStartsTheShellWithTheCallersWords) {
  NodeBoard nb({"WELCOME: WELCOME.TXT"});
  nb.b.WriteText("WELCOME.TXT", {"^X3Welcome to the test board^C0"});
  std::string before = nb.b.Read("USER.HST");
  Child c;
  ASSERT_TRUE(c.Start(nb.Call()));
  ASSERT_TRUE(LogOn(c, " john ", "SMITH", "secret")) << c.output();
  std::string words = "SHELL FJOHN LSMITH AN HY NN D01-01-90 VKD3 P1 S5 CWD=" +
                      std::filesystem::canonical(nb.b.Path("board")).string() + " CS=utf-8 NODE=1";
  ASSERT_TRUE(c.WaitForOutput(words, kPatienceMs)) << c.output();
  EXPECT_EQ(c.output().find("secret"), std::string::npos) << "the password was echoed";
  // The welcome text, its codes taken as codes (no colour for this caller).
  EXPECT_NE(c.output().find("\r\nWelcome to the test board\r\n"), std::string::npos) << c.output();

  // The node writes the log-on line when the logon's report reaches it,
  // which may be after the shell has spoken.
  std::vector<std::string> log;
  ASSERT_TRUE(test::WaitUntil([&] { return !(log = CallLines(nb.b.Read("HOST.LOG"))).empty(); }));
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].substr(11, 12), "| JOHN SMITH");
  EXPECT_EQ(log[0][2], ':');
  EXPECT_NE(log[0].find("BAUD", 54), std::string::npos);

  c.Send("bye\r");
  ASSERT_TRUE(c.WaitForOutput("GOT bye", kPatienceMs)) << c.output();
  ASSERT_EQ(c.Wait(kPatienceMs), 0);
  log = CallLines(nb.b.Read("HOST.LOG"));
  ASSERT_EQ(log.size(), 2u);
  std::size_t bar = log[1].find("| Elapsed");
  ASSERT_NE(bar, std::string::npos);
  EXPECT_EQ(log[1].substr(bar + 40, 5), "00:00");

  // Only the last-call date of the caller's own record changed.
  std::string after = nb.b.Read("USER.HST");
  ASSERT_EQ(after.size(), before.size());
  std::string expect = before;
  std::string today = UserBytes({"JOHN SMITH", "SECRET", 5, false, true, TodayPacked()});
  expect.replace(73, 73, today);
  EXPECT_EQ(after, expect);
}

// The shell gets one argument per word, so a last name of several words
// arrives whole, blanks and all.
TEST(Qovnode, ANameOfThreeWordsReachesTheShellWhole) {
  NodeBoard nb({}, "stty icrnl\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done\necho\nread answer\n");
  nb.b.WriteBytes("USER.HST", UserBytes({"JAN VAN DER BERG", "DIJK", 4, false, false, 1000101}));
  Child c;
  ASSERT_TRUE(c.Start(nb.Call()));
  ASSERT_TRUE(LogOn(c, "Jan", "van der Berg", "dijk")) << c.output();
  ASSERT_TRUE(c.WaitForOutput("[FJAN][LVAN DER BERG][AN][HN][NN][D01-01-00][VKD3][P1][S4]\n", kPatienceMs))
      << c.output();
  c.Send("\r");
  ASSERT_EQ(c.Wait(kPatienceMs), 0);
  EXPECT_EQ(Lines(nb.b.Read("HOST.LOG"))[0].substr(11, 18), "| JAN VAN DER BERG");
}

// A record whose name is in the code page's letters is found whether the
// caller types it on a UTF-8 terminal or on a CP437 one, in either case;
// a caller who typed a shorter form of another's name gets his own record.
TEST(Qovnode, CallersReachTheirOwnRecordWhateverTheyType) {
  NodeBoard nb;
  nb.b.WriteBytes("USER.HST", UserBytes({"ANN A SMITH", "FIRST", 2, false, false, 900101}) +
                                  UserBytes({"ANNA SMITH", "SECOND", 3, false, false, 900101}) +
                                  UserBytes({"J\x99RG M\x9aLLER", "THIRD", 4, false, false, 900101}));
  const struct {
    int probeColumn;  // 2: a UTF-8 terminal, 4: a CP437 one
    std::string first, last, password, level;
  } cases[] = {
      {2, "J\xc3\xb6rg", "M\xc3\xbcller", "third", "S4"},
      {2, "J\xc3\x96RG", "M\xc3\x9cLLER", "third", "S4"},
      {4, "j\x94rg", "m\x81ller", "third", "S4"},
      {4, "ANNA", "SMITH", "second", "S3"},
      {4, "ANN", "A SMITH", "first", "S2"},
  };
  for (const auto& t : cases) {
    Child c;
    ASSERT_TRUE(c.Start(nb.Call()));
    ASSERT_TRUE(AnswerProbe(c, t.probeColumn));
    ASSERT_TRUE(c.WaitForOutput("[Y/n] ", kPatienceMs));
    c.Send("n");
    ASSERT_TRUE(c.WaitForOutput("Your first name: ", kPatienceMs));
    c.Send(t.first + "\r" + t.last + "\r");
    ASSERT_TRUE(c.WaitForOutput("Password: ", kPatienceMs)) << t.first << "\n" << c.output();
    c.Send(t.password + "\r");
    ASSERT_TRUE(c.WaitForOutput(" " + t.level + " ", kPatienceMs)) << t.first << "\n" << c.output();
    c.Send("bye\r");
    c.Wait();
  }
}

TEST(Qovnode, CharacterSetFromTheCursorReportOrTheQuestion) {
  struct Row {
    int column;          // 0: the terminal does not answer
    const char* answer;  // to the question when it is asked
    const char* charset;
  };
  // A code page 437 caller's tools are told so even where the node's own
  // locale is UTF-8.
  for (const Row& r : {Row{2, "", "CS=utf-8 "}, Row{4, "", "CS=cp437 "}, Row{0, "y", "CS=utf-8 "},
                       Row{0, "\r", "CS=cp437 "}}) {
    NodeBoard nb;
    Child c;
    sweep::Child::Options call = nb.Call();
    call.env.push_back({"LC_ALL", "C.UTF-8"});
    ASSERT_TRUE(c.Start(call));
    ASSERT_TRUE(AnswerProbe(c, r.column));
    ASSERT_TRUE(c.WaitForOutput("ANSI colours?", kPatienceMs));
    // Without an answer the default is no colour; with one it is colour.
    EXPECT_NE(c.output().find(r.column ? "[Y/n]" : "[y/N]"), std::string::npos);
    c.Send("n");
    if (r.column == 0) {
      ASSERT_TRUE(c.WaitForOutput("Is your terminal set to UTF-8? [y/N] ", kPatienceMs)) << c.output();
      c.Send(r.answer);
    }
    ASSERT_TRUE(c.WaitForOutput("Your first name: ", kPatienceMs)) << c.output();
    c.Send("anna\rbell\r");
    ASSERT_TRUE(c.WaitForOutput("Password: ", kPatienceMs));
    c.Send("light\r");
    ASSERT_TRUE(c.WaitForOutput(r.charset, kPatienceMs)) << c.output();
  }
}

TEST(Qovnode, ThreeWrongPasswordsDropTheLineAndAreLogged) {
  NodeBoard nb;
  std::string users = nb.b.Read("USER.HST");
  Child c;
  ASSERT_TRUE(c.Start(nb.Call()));
  ASSERT_TRUE(LogOn(c, "John", "Smith", "guess1")) << c.output();
  std::size_t from = 0;
  for (const char* guess : {"guess2", "guess3"}) {
    ASSERT_TRUE(c.WaitForOutput("Wrong password.", kPatienceMs, from));
    from = c.output().find("Wrong password.", from) + 1;
    ASSERT_TRUE(c.WaitForOutput("Password: ", kPatienceMs, from)) << c.output();
    c.Send(std::string(guess) + "\r");
  }
  ASSERT_TRUE(c.WaitForOutput("Three wrong passwords. Good-bye.", kPatienceMs)) << c.output();
  ASSERT_TRUE(c.Wait(kPatienceMs).has_value()) << "the line stays up";
  EXPECT_EQ(WithoutClock(Lines(nb.b.Read("SYSTEM.ERR"))),
            (std::vector<std::string>{"QOVNODE " + TodayText() +
                                      " Three wrong passwords on node 1 for JOHN SMITH"}));
  EXPECT_TRUE(CallLines(nb.b.Read("HOST.LOG")).empty());
  EXPECT_EQ(nb.b.Read("USER.HST"), users);
  EXPECT_EQ(c.output().find("guess"), std::string::npos);
}

// A record the host left without a password is no open door: the caller
// is not even asked for one, and RETURN does not log on.
TEST(Qovnode, ARecordWithoutAPasswordIsRefused) {
  NodeBoard nb;
  nb.b.WriteBytes("USER.HST", nb.b.Read("USER.HST") + UserBytes({"OPEN DOOR", "", 5, false, true, 900101}));
  Child c;
  ASSERT_TRUE(c.Start(nb.Call()));
  ASSERT_TRUE(GiveNames(c, "open", "door")) << c.output();
  c.Send("\r");
  ASSERT_TRUE(c.WaitForOutput("Please ask the sysop to set one.", kPatienceMs)) << c.output();
  ASSERT_TRUE(c.Wait(kPatienceMs).has_value()) << "the line stays up";
  EXPECT_EQ(c.output().find("SHELL "), std::string::npos) << "the shell was started";
  EXPECT_EQ(WithoutClock(Lines(nb.b.Read("SYSTEM.ERR"))),
            (std::vector<std::string>{"QOVNODE " + TodayText() +
                                      " No password in the user record on node 1 for OPEN DOOR"}));
}

TEST(Qovnode, ANewCallerSignsUp) {
  NodeBoard nb;
  // A torn record at the end: the new one starts at the next boundary.
  nb.b.WriteBytes("USER.HST", nb.b.Read("USER.HST") + "TORN");
  Child c;
  ASSERT_TRUE(c.Start(nb.Call()));
  ASSERT_TRUE(AnswerProbe(c, 4));
  ASSERT_TRUE(c.WaitForOutput("[Y/n] ", kPatienceMs));
  c.Send("y");
  // A name with a wildcard is refused, and the caller asked again.
  ASSERT_TRUE(c.WaitForOutput("Your first name: ", kPatienceMs));
  c.Send("Ma*y\rJones\r");
  ASSERT_TRUE(c.WaitForOutput("Sign up as a new caller?", kPatienceMs)) << c.output();
  c.Send("y");
  ASSERT_TRUE(c.WaitForOutput("not ^ % * ? ; or a comma.", kPatienceMs)) << c.output();
  std::size_t from = c.output().find("or a comma.");
  ASSERT_TRUE(c.WaitForOutput("Your first name: ", kPatienceMs, from));
  c.Send("mary\rjones\r");
  ASSERT_TRUE(c.WaitForOutput("Sign up as a new caller?", kPatienceMs, from));
  c.Send("y");
  ASSERT_TRUE(c.WaitForOutput("Choose a password", kPatienceMs));
  // Too short, the caller's own name, two that differ: asked again each time.
  c.Send("pw1\r");
  ASSERT_TRUE(c.WaitForOutput("A password needs at least 6 characters and may not be your name.", kPatienceMs));
  from = c.output().find("A password needs");
  ASSERT_TRUE(c.WaitForOutput("Choose a password", kPatienceMs, from));
  from = c.output().find("Choose a password", from) + 1;
  c.Send("JonesMary\r");
  ASSERT_TRUE(c.WaitForOutput("may not be your name.", kPatienceMs, from)) << c.output();
  from = c.output().find("may not be your name.", from);
  ASSERT_TRUE(c.WaitForOutput("Choose a password", kPatienceMs, from));
  c.Send("harbour1\rharbour2\r");
  ASSERT_TRUE(c.WaitForOutput("The two did not match.", kPatienceMs));
  c.Send("Harbour\rharbour\r");
  ASSERT_TRUE(c.WaitForOutput("without RETURN?", kPatienceMs)) << c.output();
  ASSERT_TRUE(c.WaitForOutput("[Y/n] ", kPatienceMs, c.output().find("without RETURN?")));
  c.Send("n");
  ASSERT_TRUE(c.WaitForOutput("SHELL FMARY LJONES AY HN NY D" + TodayText() + " VKD3 P1 S7", kPatienceMs))
      << c.output();
  EXPECT_EQ(c.output().find("arbour"), std::string::npos);

  std::string users = nb.b.Read("USER.HST");
  ASSERT_EQ(users.size(), 73u * 4);
  EXPECT_EQ(users.substr(146, 4), "TORN");
  users::UserRecord r = RecordAt(users, 3);
  EXPECT_EQ(r.name, "MARY JONES");
  EXPECT_EQ(r.password, "HARBOUR");
  EXPECT_EQ(r.validationLevel, 7);
  EXPECT_TRUE(r.ansi);
  EXPECT_FALSE(r.hotKeys);
  EXPECT_EQ(r.lastCallDate.value, TodayPacked());
}

TEST(Qovnode, SixteenCallersSignUpAtOnce) {
  NodeBoard nb({"NODES: 16"});
  // The board's first callers make the user file.
  std::filesystem::remove(nb.b.Path("USER.HST"));
  std::vector<std::unique_ptr<Child>> calls;
  for (int n = 0; n < 16; ++n) {
    calls.push_back(std::make_unique<Child>());
    ASSERT_TRUE(calls.back()->Start(nb.Call()));
  }
  for (int n = 0; n < 16; ++n) {
    Child& c = *calls[n];
    ASSERT_TRUE(AnswerProbe(c, 4));
    ASSERT_TRUE(c.WaitForOutput("[Y/n] ", kPatienceMs));
    c.Send("n");
    ASSERT_TRUE(c.WaitForOutput("Your first name: ", kPatienceMs));
    c.Send("new\rcaller" + std::to_string(n) + "\r");
  }
  for (auto& c : calls) {
    ASSERT_TRUE(c->WaitForOutput("Sign up as a new caller?", kPatienceMs));
    c->Send("y");
    ASSERT_TRUE(c->WaitForOutput("Choose a password", kPatienceMs));
    c->Send("harbour1\rharbour1\r");
    ASSERT_TRUE(c->WaitForOutput("without RETURN?", kPatienceMs));
    c->Send("y");
  }
  std::set<std::string> nodes;
  for (int n = 0; n < 16; ++n) {
    ASSERT_TRUE(calls[n]->WaitForOutput("SHELL FNEW LCALLER" + std::to_string(n) + " ", kPatienceMs))
        << calls[n]->output();
    std::string out = calls[n]->output();
    nodes.insert(out.substr(out.find("NODE=")));
  }
  EXPECT_EQ(nodes.size(), 16u) << "two calls shared a node";
  std::string users = nb.b.Read("USER.HST");
  ASSERT_EQ(users.size(), 73u * 16);
  struct stat st {};
  ASSERT_EQ(stat(nb.b.Path("USER.HST").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "passwords readable by others";
  std::set<std::string> names;
  for (std::size_t at = 0; at < users.size(); at += 73) {
    names.insert(RecordAt(users, at / 73).name);
  }
  EXPECT_EQ(names.size(), 16u);
  EXPECT_EQ(names.count("NEW CALLER15"), 1u);
}

// A board of hundreds of nodes: with the first 600 held by callers, the
// next one takes node 601.
TEST(Qovnode, ABoardOfHundredsOfNodesGivesTheLowestFreeOne) {
  NodeBoard nb({"NODES: 999"});
  nb.b.MakeDir("NODES");
  std::vector<int> held;
  for (int n = 1; n <= 600; ++n) {
    std::string name = "NODES/NODE" + std::to_string(n) + ".LCK";
    nb.b.WriteBytes(name, "");  // the board's user's, as the front door makes them
    int fd = ::open(nb.b.Path(name).c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // The board's, as the node's own lock files are.
    if (geteuid() == 0) {
      ASSERT_EQ(fchown(fd, kBoardUid, kBoardGid), 0);
    }
    flock l{};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    ASSERT_EQ(fcntl(fd, F_SETLK, &l), 0);
    held.push_back(fd);
  }
  Child c;
  ASSERT_TRUE(c.Start(nb.Call()));
  ASSERT_TRUE(LogOn(c, "anna", "bell", "light"));
  EXPECT_TRUE(c.WaitForOutput("NODE=601", kPatienceMs)) << c.output();
  c.Send("bye\r");
  EXPECT_EQ(c.Wait(kPatienceMs), 0) << c.output();
  for (int fd : held) close(fd);
}

TEST(Qovnode, NodesAreTakenLowestFirstAndABusyBoardSaysSo) {
  NodeBoard nb({"NODES: 1"});
  Child first;
  ASSERT_TRUE(first.Start(nb.Call()));
  ASSERT_TRUE(LogOn(first, "anna", "bell", "light"));
  ASSERT_TRUE(first.WaitForOutput("NODE=1", kPatienceMs)) << first.output();

  RunSpec list;
  list.program = "qovnode";
  list.args = {"/W"};
  RunResult listed = nb.b.Run(list);
  EXPECT_EQ(listed.exitCode, 0);
  EXPECT_NE(listed.out.find("   1  ANNA BELL "), std::string::npos) << listed.out;

  Child second;
  ASSERT_TRUE(second.Start(nb.Call()));
  ASSERT_TRUE(second.WaitForOutput("all 1 line is busy", kPatienceMs)) << second.output();
  EXPECT_EQ(second.Wait(kPatienceMs), 0);

  first.Send("bye\r");
  ASSERT_EQ(first.Wait(kPatienceMs), 0) << first.output();
  EXPECT_EQ(nb.b.Run(list).out, "No node is in use.\n");
  // The node is free again; a crash frees it as well.
  Child third;
  ASSERT_TRUE(third.Start(nb.Call()));
  ASSERT_TRUE(third.WaitForOutput("Node 1.", kPatienceMs)) << third.output();
  third.Signal(SIGKILL);
  third.Wait(kPatienceMs);
  Child fourth;
  ASSERT_TRUE(fourth.Start(nb.Call()));
  ASSERT_TRUE(fourth.WaitForOutput("Node 1.", kPatienceMs)) << fourth.output();
}

TEST(Qovnode, HangUpEndsTheWholeCall) {
  // The socket closes, or the supervisor sends SIGHUP or SIGTERM.
  for (int way : {0, SIGHUP, SIGTERM}) {
    NodeBoard nb({}, "sleep 1000 &\necho \"SLEEPER=$! SIZE=$(stty size)\"\nprintf 'ff:\\377.\\r\\n'\nread answer\n");
    Child c;
    ASSERT_TRUE(c.Start(nb.Call(true)));
    // The offers: echo and suppress go-ahead from us, window size asked for.
    ASSERT_TRUE(c.WaitForOutput(Iac({255, 251, 1}), kPatienceMs));
    EXPECT_NE(c.output().find(Iac({255, 253, 31})), std::string::npos);
    c.Send(Iac({255, 253, 1, 255, 253, 3, 255, 251, 3, 255, 251, 31}) +
           Iac({255, 250, 31, 0, 100, 0, 30, 255, 240}));
    ASSERT_TRUE(LogOn(c, "anna", "bell", "light"));
    ASSERT_TRUE(c.WaitForOutput("SIZE=30 100", kPatienceMs)) << c.output();
    ASSERT_TRUE(c.WaitForOutput("ff:" + Iac({255, 255}) + ".", kPatienceMs)) << c.output();
    std::string out = c.output();
    std::size_t at = out.find("SLEEPER=") + 8;
    pid_t sleeper = static_cast<pid_t>(std::stol(out.substr(at)));
    ASSERT_EQ(kill(sleeper, 0), 0);

    if (way == 0) {
      c.CloseInput();
    } else {
      c.Signal(way);
    }
    std::optional<int> code = c.Wait(kPatienceMs);
    ASSERT_TRUE(code.has_value()) << way;
    EXPECT_EQ(*code, 0) << way;
    EXPECT_NE(kill(sleeper, 0), 0) << "a process of the call outlived it after " << way;
    std::vector<std::string> log = CallLines(nb.b.Read("HOST.LOG"));
    ASSERT_EQ(log.size(), 2u) << way;
    EXPECT_NE(log[1].find("| Elapsed"), std::string::npos);
    users::UserRecord anna =
        RecordAt(nb.b.Read("USER.HST"), 0);
    EXPECT_EQ(anna.lastCallDate.value, TodayPacked());
    RunSpec list;
    list.program = "qovnode";
    list.args = {"/W"};
    EXPECT_EQ(nb.b.Run(list).out, "No node is in use.\n");
  }
}

// An SSH login's terminal comes with the modes of the caller's own: line
// editing, echo, signals, CR and LF changed, and flow control both ways.
// For the call every byte passes as it is, no XON or XOFF of the
// terminal's own among them, and the terminal gets its modes back after.
TEST(Qovnode, ATerminalPassesEveryByteDuringTheCall) {
  NodeBoard nb;
  Child c;
  sweep::Child::Options o = nb.Call();
  o.pty = true;
  o.argv = {"/bin/sh", "-c", "stty icanon echo isig icrnl opost onlcr ixon ixoff ixany && exec " +
                                 BinPath("qovnode")};
  ASSERT_TRUE(c.Start(o));
  ASSERT_TRUE(AnswerProbe(c, 2)) << c.output();
  std::optional<termios> t = c.TerminalModes();
  ASSERT_TRUE(t.has_value());
  EXPECT_EQ(t->c_iflag & (IXON | IXOFF | IXANY | ICRNL | INLCR | IGNCR | ISTRIP), 0u) << std::oct << t->c_iflag;
  EXPECT_EQ(t->c_oflag & OPOST, 0u);
  EXPECT_EQ(t->c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u) << std::oct << t->c_lflag;
  EXPECT_EQ(t->c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  c.Signal(SIGHUP);
  ASSERT_TRUE(c.Wait(kPatienceMs).has_value());
  t = c.TerminalModes();
  ASSERT_TRUE(t.has_value());
  EXPECT_EQ(t->c_iflag & (IXON | IXOFF | IXANY), static_cast<tcflag_t>(IXON | IXOFF | IXANY));
}

// A caller who typed far ahead of a busy shell fills every buffer on the
// way; his hang-up behind those keys still ends the call at once.
TEST(Qovnode, AHangUpBehindUnreadKeysEndsTheCall) {
  NodeBoard nb({}, "echo BUSY\nexec sleep 1000\n");
  Child c;
  ASSERT_TRUE(c.Start(nb.Call(true)));
  ASSERT_TRUE(LogOn(c, "anna", "bell", "light"));
  ASSERT_TRUE(c.WaitForOutput("BUSY", kPatienceMs)) << c.output();
  c.Send(std::string(64 * 1024, 'k'));
  // The shell never reads: a node that waited for its buffer to drain
  // would keep the call until the idle limit, long after this wait.
  c.CloseInput();
  std::optional<int> code = c.Wait(kPatienceMs);
  ASSERT_TRUE(code.has_value()) << "the call outlived its caller";
  EXPECT_EQ(CallLines(nb.b.Read("HOST.LOG")).size(), 2u);
}

TEST(Qovnode, IdleCallersAndLongCallsAreWarnedThenDropped) {
  struct Row {
    std::string setting, warning, end;
  };
  for (const Row& r : {Row{"IDLE: 2S", "Are you still there?", "No key for too long"},
                       Row{"TIMELIMIT: 2S", "This call ends in 1 second.", "The time for this call is up."}}) {
    NodeBoard nb({r.setting});
    Child c;
    ASSERT_TRUE(c.Start(nb.Call()));
    ASSERT_TRUE(LogOn(c, "anna", "bell", "light"));
    ASSERT_TRUE(c.WaitForOutput("NODE=1", kPatienceMs));
    ASSERT_TRUE(c.WaitForOutput(r.warning, kPatienceMs)) << c.output();
    ASSERT_TRUE(c.WaitForOutput(r.end, kPatienceMs)) << c.output();
    ASSERT_TRUE(c.Wait(kPatienceMs).has_value());
    c.DrainOutput();
    EXPECT_EQ(CallLines(nb.b.Read("HOST.LOG")).size(), 2u) << c.output();
  }
}

TEST(Qovnode, HostileBytesStayOnTheirLine) {
  NodeBoard nb;
  Child c;
  ASSERT_TRUE(c.Start(nb.Call(true)));
  ASSERT_TRUE(AnswerProbe(c, 2));
  ASSERT_TRUE(c.WaitForOutput("[Y/n] ", kPatienceMs));
  c.Send("n");
  ASSERT_TRUE(c.WaitForOutput("Your first name: ", kPatienceMs));
  std::string flood;
  for (int i = 0; i < 20000; ++i) flood += Iac({255, 253, 24});       // refused, one answer each
  flood += Iac({255, 250, 31}) + std::string(100000, '\x07') + Iac({255, 240});  // window size garbage
  flood += std::string(1 << 20, 'A');                                   // a megabyte, no line end
  flood += std::string(1000, '\0') + "\xc3\x28\x80\x1b[99;99Hz\x01\x1b";
  c.Send(flood);
  c.Send("\r\x1b\x01 jo\x1b[2Jnes\r");
  ASSERT_TRUE(c.WaitForOutput("Sign up as a new caller?", kPatienceMs)) << c.output().size();
  c.Send("y");
  ASSERT_TRUE(c.WaitForOutput("That name is longer than 41 characters.", kPatienceMs));
  if (kMemoryBoundsHold) {
    EXPECT_LT(PeakKb(c.pid()), 32 * 1024) << "the node's memory grew with the flood";
  }
  c.CloseInput();
  ASSERT_TRUE(c.Wait(kPatienceMs).has_value());
  EXPECT_TRUE(CallLines(nb.b.Read("HOST.LOG")).empty());
  EXPECT_FALSE(nb.b.Exists("SYSTEM.ERR"));
  EXPECT_EQ(nb.b.Read("USER.HST").size(), 146u);
}

// Started by root, a call runs as the board's user before the logon begins,
// or not at all.
TEST(Qovnode, NeverRunsACallAsRoot) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can start a call as root";
  const std::string ids = "echo \"IDS $(id -u) $(id -g) $(id -G) HOME=$HOME\"\nread answer\n";
  struct Row {
    std::string setting;  // USER: line; empty: none
    unsigned owner;       // of the board
    std::string shown;    // by the shell; empty: the call is refused
    std::string said;     // on standard error when refused
  };
  passwd* nobody = getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  std::string nobodyIds = std::to_string(nobody->pw_uid) + " " + std::to_string(nobody->pw_gid);
  const Row rows[] = {
      {"", kBoardUid, "IDS 4242 4343 4343 HOME=", ""},
      {"USER: nobody", kBoardUid, "IDS " + nobodyIds + " ", ""},
      {"USER: 4545", kBoardUid, "IDS 4545 4343 4343 ", ""},
      {"", 0, "", "belongs to root, and a call never runs as root"},
      {"USER: root", kBoardUid, "", "USER: names root"},
      {"USER: 0", kBoardUid, "", "USER: names root"},
      {"USER: no-such-user", kBoardUid, "", "USER: names no user of this system: no-such-user"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.setting + " " + std::to_string(r.owner));
    NodeBoard nb(r.setting.empty() ? std::vector<std::string>{} : std::vector<std::string>{r.setting},
                 ids);
    nb.b.GiveTo(r.owner, r.owner ? kBoardGid : 0);
    // Open to every user, so the rows differ only in who the call runs as.
    chmod(nb.b.dir().c_str(), 0777);
    for (const auto& e : std::filesystem::recursive_directory_iterator(nb.b.dir()))
      chmod(e.path().c_str(), e.is_directory() || e.path().extension() == ".sh" ? 0777 : 0666);
    Child c;
    ASSERT_TRUE(c.Start(nb.Call()));
    if (r.shown.empty()) {
      ASSERT_TRUE(c.DrainOutput(kPatienceMs));
      EXPECT_EQ(c.Wait(kPatienceMs), 2);
      EXPECT_NE(c.output().find("qovnode: "), std::string::npos) << c.output();
      EXPECT_NE(c.output().find(r.said), std::string::npos) << c.output();
      // Refused before the logon: nothing asked, no node taken.
      EXPECT_EQ(c.output().find("Welcome"), std::string::npos);
      EXPECT_FALSE(nb.b.Exists("NODES"));
    } else {
      ASSERT_TRUE(LogOn(c, "Anna", "Bell", "light")) << c.output();
      ASSERT_TRUE(c.WaitForOutput(r.shown, kPatienceMs)) << c.output();
      c.Send("bye\r");
    }
  }
}

TEST(Qovnode, CommandLineAndConfigurationErrors) {
  struct Row {
    std::vector<std::string> args;
    std::string config;  // empty: none
    int code;
    std::string said;
  };
  const Row rows[] = {
      {{"/X"}, "HOSTMAIN: /tmp", 2, "qovnode: unknown switch /X"},
      {{}, "", 2, "cannot find QOVNODE.CNF"},
      {{}, "HOSTMAIN: /tmp\r\nNODES: 0\r\n", 2, "Invalid QOVNODE.CNF format: NODES: needs a number"},
      {{}, "BOARD: /tmp\r\n", 2, "HOSTMAIN: entry required"},
      {{}, "HOSTMAIN: /tmp\r\nSHELL: /nowhere/qoventr3\r\n", 2, "cannot find the shell"},
      {{"/W"}, "HOSTMAIN: /tmp\r\nNODEDIR: /nonexistent/qov-nodes\r\n", 1,
       "qovnode: cannot find the node directory /nonexistent/qov-nodes\\"},
      {{"--version"}, "", 0, "QOVNODE 1.00"},
      {{"--help"}, "", 0, "Usage: qovnode"},
  };
  for (const Row& r : rows) {
    Board b;
    if (!r.config.empty()) b.WriteBytes("QOVNODE.CNF", r.config);
    b.GiveTo(kBoardUid, kBoardGid);
    RunSpec s;
    s.program = "qovnode";
    s.args = r.args;
    s.env = {{"PATH", "/usr/bin:/bin"}};
    RunResult res = b.Run(s);
    EXPECT_EQ(res.exitCode, r.code) << r.said;
    EXPECT_NE((res.out + res.err).find(r.said), std::string::npos) << res.out << res.err;
  }
}

}  // namespace
}  // namespace qov::test

namespace qov::test {
namespace {

using sweep::Child;
using sweep::NowMs;

sweep::Child::Options From(const NodeBoard& nb, const std::string& address) {
  sweep::Child::Options o = nb.Call();
  o.env.push_back({"SOCAT_PEERADDR", address});
  return o;
}

// Names that the board's lists grant something, or that a purge removed
// lately, are refused with the same words whichever list holds them.
TEST(QovnodeRights, ReservedNamesCannotBeSignedUpFor) {
  NodeBoard nb;
  std::string host = nb.b.dir();
  nb.b.WriteText("board/QOVENTR3.MNU", {"HOSTMAIN:" + host, "M;S;Sysop;SYSOP.MNU;S", "X;Q;Quit"});
  nb.b.WriteText("board/SUBSYSOP.LST", {"CARL DEFAULT"});
  nb.b.WriteText("board/SYSOP.MNU", {"SUBSYSOP:" + nb.b.Path("INNER.LST"), "B;B;Back"});
  nb.b.WriteText("INNER.LST", {"DORA INNER"});
  nb.b.WriteText("FILES.HST", {host + "/f;0;Club;CLUB.LST"});
  nb.b.WriteText("CLUB.LST", {"  erik   filer  (treasurer)"});
  nb.b.WriteText("MESSAGES.HST", {host + "/m;5;Sysops;N;MCLUB.LST"});
  nb.b.WriteText("MCLUB.LST", {"FRED MESSAGESON"});
  nb.b.MakeDir("board/SYSOP");
  nb.b.WriteText("board/SYSOP/QOVMESS3.CNF", {"HOSTMAIN: " + host, "HOSTMESS: " + host + "/m",
                                               "EDITOR: QOVIEDIT.EXE", "SYSOP: GINA BOSS", "VERSION: KM3"});
  nb.b.WriteText("PURGED.LST", {TodayIso() + " HANK GONE", "2000-01-01 IVY LONGAGO"});
  // A CD-ROM's areas, named by the file finder's settings beside its door.
  nb.b.MakeDir("board/doors");
  nb.b.MakeDir("cd");
  nb.b.WriteText("board/doors/QOVFIND3.CNF", {"HOSTMAIN: " + host, "QOVICD: " + nb.b.Path("cd")});
  nb.b.WriteText("cd/CDROM.HST", {nb.b.Path("cd") + ";0;;Discs;DISCS.LST"});
  nb.b.WriteText("DISCS.LST", {"KARL DISC"});
  struct Row {
    std::string first, last;
    bool refused;
  };
  for (const Row& r : {Row{"carl", "default", true}, Row{"Dora", "Inner", true}, Row{"erik", "filer", true},
                       Row{"fred", "message", true}, Row{"gina", "boss", true}, Row{"sysop", "himself", true},
                       Row{"hank", "gone", true}, Row{"karl", "disc", true}, Row{"ivy", "longago", false}, Row{"jill", "free", false}}) {
    Child c;
    ASSERT_TRUE(c.Start(nb.Call()));
    ASSERT_TRUE(AskToSignUp(c, r.first, r.last)) << c.output();
    const char* said = r.refused ? "That name cannot be taken here. Please choose another." : "Choose a password";
    EXPECT_TRUE(c.WaitForOutput(said, kPatienceMs)) << r.first << " " << r.last << c.output();
    c.CloseInput();
    c.Wait(kPatienceMs);
  }
  EXPECT_EQ(nb.b.Read("USER.HST").size(), 146u);
  EXPECT_EQ(GuardLines(nb.b.Read("HOST.LOG"))[1], "QOVNODE sign-up refused, a reserved name, for CARL DEFAULT node 1");
}

// The guess-and-hang-up loop: each guess is logged with the address and
// counted by every node; the address's limit turns the next caller away.
TEST(QovnodeLimits, GuessesAreLoggedAndLimitedByAddress) {
  NodeBoard nb({"ADDRFAILS: 2"});
  // The first guess hangs up at once; standard error is a file here.
  Child first;
  sweep::Child::Options o = From(nb, "192.0.2.7");
  o.argv = {"/bin/sh", "-c", "exec " + BinPath("qovnode") + " 2>ERR.TXT"};
  ASSERT_TRUE(first.Start(o));
  ASSERT_TRUE(LogOn(first, "john", "smith", "guess1"));
  first.CloseInput();
  ASSERT_TRUE(first.Wait(kPatienceMs).has_value());
  Child second;
  ASSERT_TRUE(second.Start(From(nb, "192.0.2.7")));
  ASSERT_TRUE(LogOn(second, "anna", "bell", "guess2"));
  ASSERT_TRUE(second.WaitForOutput("Wrong password.", kPatienceMs)) << second.output();
  ASSERT_TRUE(second.WaitForOutput("Too many failed logons. Please try again later.", kPatienceMs))
      << second.output();
  ASSERT_TRUE(second.Wait(kPatienceMs).has_value());
  // Another address is not held up by these.
  Child third;
  o = From(nb, "198.51.100.1");
  o.argv = {"/bin/sh", "-c", "exec " + BinPath("qovnode") + " 2>ERR3.TXT"};
  ASSERT_TRUE(third.Start(o));
  ASSERT_TRUE(LogOn(third, "john", "smith", "secret"));
  ASSERT_TRUE(third.WaitForOutput("SHELL FJOHN", kPatienceMs)) << third.output();
  third.Send("bye\r");
  ASSERT_TRUE(third.Wait(kPatienceMs).has_value());

  std::vector<std::string> guard = GuardLines(nb.b.Read("HOST.LOG"));
  std::vector<std::string> want = {
      "QOVNODE wrong password for JOHN SMITH from 192.0.2.7 node 1",
      "QOVNODE call ended (the caller hung up) from 192.0.2.7 node 1",
      "QOVNODE wrong password for ANNA BELL from 192.0.2.7 node 1",
      "QOVNODE too many failed logons, refused for ANNA BELL from 192.0.2.7 node 1",
      "QOVNODE call ended (no log-on) from 192.0.2.7 node 1",
      "QOVNODE call ended (the caller left the board) for JOHN SMITH from 198.51.100.1 node 1"};
  EXPECT_EQ(guard, want);
  EXPECT_NE(nb.b.Read("ERR.TXT").find("QOVNODE wrong password for JOHN SMITH from 192.0.2.7 node 1\n"),
            std::string::npos)
      << nb.b.Read("ERR.TXT");
  EXPECT_NE(nb.b.Read("ERR.TXT").find("QOVNODE call ended (the caller hung up) from 192.0.2.7 node 1\n"),
            std::string::npos)
      << nb.b.Read("ERR.TXT");
  // A log-on, whose line in HOST.LOG keeps its shape, is told there too.
  EXPECT_NE(nb.b.Read("ERR3.TXT").find("QOVNODE log-on of JOHN SMITH from 198.51.100.1 node 1\n"),
            std::string::npos)
      << nb.b.Read("ERR3.TXT");
  std::vector<std::string> calls = CallLines(nb.b.Read("HOST.LOG"));
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_NE(calls[0].find("BAUD from 198.51.100.1 node 1"), std::string::npos) << calls[0];
  EXPECT_NE(calls[1].find(" from 198.51.100.1 node 1"), std::string::npos) << calls[1];

  // The board's fail2ban filter finds the three failures of the address.
  if (access("/usr/bin/fail2ban-regex", X_OK) != 0) GTEST_SKIP() << "fail2ban-regex is not installed";
  std::string cmd = "/usr/bin/fail2ban-regex -o ip " + ShellQuote(nb.b.Path("HOST.LOG")) + " " +
                    ShellQuote(std::string(QOV_SOURCE_DIR) + "/share/fail2ban/qovnode-filter.conf") +
                    " > " + ShellQuote(nb.b.Path("F2B.TXT")) + " 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << nb.b.Read("F2B.TXT");
  EXPECT_EQ(nb.b.Read("F2B.TXT"), "192.0.2.7\n192.0.2.7\n192.0.2.7\n");
}

// The name's limit holds across calls without any address, and the caller
// is turned away before he is asked for a password.
TEST(QovnodeLimits, FailedLogonsAreLimitedByName) {
  NodeBoard nb({"NAMEFAILS: 1"});
  Child first;
  ASSERT_TRUE(first.Start(nb.Call()));
  ASSERT_TRUE(LogOn(first, "john", "smith", "guess"));
  ASSERT_TRUE(first.WaitForOutput("Too many failed logons. Please try again later.", kPatienceMs))
      << first.output();
  ASSERT_TRUE(first.Wait(kPatienceMs).has_value());
  Child second;
  ASSERT_TRUE(second.Start(nb.Call()));
  ASSERT_TRUE(GiveNames(second, "John", "Smith"));
  ASSERT_TRUE(second.WaitForOutput("Too many failed logons. Please try again later.", kPatienceMs))
      << second.output();
  ASSERT_TRUE(second.Wait(kPatienceMs).has_value());
  EXPECT_EQ(second.output().find("Password:"), std::string::npos);
}

// The pause comes before the answer, and a guess from the same address
// after a hang-up waits out what is left of it.
TEST(QovnodeLimits, AWrongPasswordCostsItsPauseEvenAfterAHangUp) {
  const long long pause = 1500;
  NodeBoard nb({"FAILPAUSE: " + std::to_string(pause)});
  // A wrong guess from the address; the time it was sent.
  auto guess = [&nb](Child& c, const std::string& address) {
    EXPECT_TRUE(c.Start(From(nb, address)));
    EXPECT_TRUE(GiveNames(c, "anna", "bell"));
    EXPECT_TRUE(c.WaitForOutput("Password: ", kPatienceMs));
    long long at = NowMs();
    c.Send("wrong\r");
    return at;
  };
  Child waiter;
  long long sent = guess(waiter, "192.0.2.9");
  ASSERT_TRUE(waiter.WaitForOutput("Wrong password.", kPatienceMs));
  EXPECT_GE(NowMs() - sent, pause);
  waiter.CloseInput();
  waiter.Wait(kPatienceMs);

  Child quitter;
  sent = guess(quitter, "192.0.2.7");
  quitter.CloseInput();
  ASSERT_TRUE(quitter.Wait(kPatienceMs).has_value());
  Child next;
  ASSERT_TRUE(next.Start(From(nb, "192.0.2.7")));
  ASSERT_TRUE(LogOn(next, "john", "smith", "secret"));
  ASSERT_TRUE(next.WaitForOutput("SHELL FJOHN", kPatienceMs)) << next.output();
  EXPECT_GE(NowMs() - sent, pause) << "the hang-up saved the pause";
  next.Send("bye\r");
  next.Wait(kPatienceMs);
  std::vector<std::string> guard = GuardLines(nb.b.Read("HOST.LOG"));
  EXPECT_EQ(std::count(guard.begin(), guard.end(), "QOVNODE wrong password for ANNA BELL from 192.0.2.7 node 1"), 1);
}

TEST(QovnodeLimits, SignUpsAndErrorLinesPerAddressAndDay) {
  NodeBoard nb({"SIGNUPS: 1", "ERRLINES: 1"});
  nb.b.WriteBytes("USER.HST", nb.b.Read("USER.HST") + UserBytes({"OPEN DOOR", "", 5, false, true, 900101}));
  Child made;
  ASSERT_TRUE(made.Start(From(nb, "192.0.2.7")));
  ASSERT_TRUE(AskToSignUp(made, "new", "one"));
  ASSERT_TRUE(made.WaitForOutput("Choose a password", kPatienceMs));
  made.Send("harbour1\rharbour1\r");
  ASSERT_TRUE(made.WaitForOutput("without RETURN?", kPatienceMs));
  made.Send("y");
  ASSERT_TRUE(made.WaitForOutput("SHELL FNEW LONE", kPatienceMs)) << made.output();
  made.CloseInput();
  made.Wait(kPatienceMs);
  Child refused;
  ASSERT_TRUE(refused.Start(From(nb, "192.0.2.7")));
  ASSERT_TRUE(AskToSignUp(refused, "new", "two"));
  ASSERT_TRUE(refused.WaitForOutput("No more new callers can sign up from your address today.", kPatienceMs))
      << refused.output();
  refused.CloseInput();
  refused.Wait(kPatienceMs);
  EXPECT_EQ(nb.b.Read("USER.HST").size(), 73u * 4);

  // Three calls that each write an error line: the first is written, the
  // second says that the rest are left out, the third leaves nothing.
  for (int call = 0; call < 3; ++call) {
    Child c;
    ASSERT_TRUE(c.Start(From(nb, "192.0.2.7")));
    ASSERT_TRUE(GiveNames(c, "open", "door"));
    ASSERT_TRUE(c.WaitForOutput("Please ask the sysop", kPatienceMs));
    ASSERT_TRUE(c.Wait(kPatienceMs).has_value());
  }
  EXPECT_EQ(WithoutClock(Lines(nb.b.Read("SYSTEM.ERR"))),
            (std::vector<std::string>{
                "QOVNODE " + TodayText() + " No password in the user record on node 1 for OPEN DOOR from 192.0.2.7",
                "QOVNODE " + TodayText() + " Further lines are left out today for these calls from 192.0.2.7"}));
}

}  // namespace
}  // namespace qov::test
