// Caller input at every place it reaches: names from the host's command
// line (and through the menu shell's macros into doors), search texts and
// keys typed at the prompts, and what callers leave in the files the sysop
// tools show (user names, message headers, uploaded file names). Shell
// metacharacters, wildcards, control characters, escape sequences and
// 10,000-byte lines: no command runs, no access is granted, nothing drives
// the sysop's terminal, nothing crashes.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <string>
#include <vector>

#include "harness/screen_dump.h"
#include "reliability/sweep_scenarios.h"
#include "reliability/sweep_support.h"

namespace qov::sweep {
namespace {

namespace fs = std::filesystem;
using test::Board;
using test::RunResult;
using test::RunSpec;

// Words that a shell would turn into a command or a file. Upper-cased (as
// the programs upper-case names) they still create files named PWNED...
const std::vector<std::string> kShellWords = {
    ">PWNED1", ";>PWNED2", "$(>PWNED3)", "`>PWNED4`", "|>PWNED5", "&>PWNED6", "'\">PWNED7",
    "\\..\\..\\PWNED8", "../../PWNED9", "%LAST%FIRST", "*", "?", "*?*",
};
// Bytes a terminal acts on: clear screen, set the title, ask for the cursor
// position (the terminal answers by typing), bell, a lone CSI.
const std::string kTerminalPayload = "\x1b[2J\x1b]0;PWNED\x07\x1b[6n\x07\x9b" "31m\x0e";

// No PWNED file in the board or next to it.
bool AnyPwned(const Board& b) {
  std::error_code ec;
  for (const fs::path& dir : {fs::path(b.dir()), fs::path(b.dir()).parent_path()}) {
    for (const auto& e : fs::directory_iterator(dir, ec))
      if (e.path().filename().string().rfind("PWNED", 0) == 0) return true;
  }
  for (const auto& e : fs::recursive_directory_iterator(b.dir(), ec))
    if (e.path().filename().string().rfind("PWNED", 0) == 0) return true;
  return false;
}

RunSpec Spec(const std::string& program, std::vector<std::string> args, std::string input) {
  RunSpec s;
  s.program = program;
  s.args = std::move(args);
  s.input = std::move(input);
  s.env = {{"PATH", "/usr/bin:/bin"}};
  return s;
}

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}

// The names as a door started from a menu entry receives them.
TEST(CallerInput, NamesPassedThroughMacrosStayWords) {
  std::vector<std::string> names = kShellWords;
  names.push_back(std::string(10000, 'N'));
  for (const std::string& name : names) {
    Board b;
    b.WriteText("QOVENTR3.MNU", {"HOSTMAIN:" + b.dir(), "D;D;Door;doors/args.sh %FIRST %LAST %VER",
                                 "D;E;Missing door;doors/%FIRST.EXE %LAST", "X;Q;Goodbye"});
    b.MakeDir("doors");
    b.WriteScript("doors/args.sh", "printf '%s\\n' \"$#\" \"$@\" > args.txt\n");
    RunResult r = b.Run(Spec("qoventr3", {"F" + name, "L" + name, "HY"}, "DE\rQ"));
    EXPECT_EQ(r.exitCode, 0) << name;
    EXPECT_FALSE(r.timedOut) << name;
    EXPECT_FALSE(AnyPwned(b)) << name;
    // The shell upper-cases and cuts each name to 41 characters; a macro
    // name inside a name stays as typed.
    std::string first = Upper(name).substr(0, 41), last = first;
    EXPECT_EQ(b.Read("doors/args.txt"), "3\n" + first + "\n" + last + "\nKD3\n") << name;
    // What the log says about the missing door is plain text.
    std::string log = b.Read("SYSTEM.ERR");
    for (char ch : log) EXPECT_TRUE(ch == '\r' || ch == '\n' || static_cast<unsigned char>(ch) >= 32) << name;
  }
}

// Names, search texts and keys straight into the doors.
TEST(CallerInput, DoorsTakeHostileNamesAndTexts) {
  std::vector<std::string> texts = kShellWords;
  texts.push_back(kTerminalPayload);
  texts.push_back(std::string(10000, 'S'));
  texts.push_back(std::string(10000, '*'));
  texts.push_back("\x1b[" + std::string(10000, '1'));
  for (const std::string& text : texts) {
    Board b;
    b.WriteText("QOVFIND3.CNF", {"HOSTMAIN: " + b.dir()});
    b.WriteBytes("USER.HST", UserRecordBytes("JOHN SMITH", 5, 900101));
    b.WriteText("FILES.HST", {b.Path("open") + ";0;Utilities"});
    b.WriteText("open/XXXXXXXX.XXX", {ListLine("PKZIP.EXE", "The zipper")});
    b.WriteText("QOVVIEW3.CNF", {"HOSTMAIN: " + b.dir(), "Master list;ALL.TXT"});
    b.WriteText("ALL.TXT", {"FILE.ZIP a file"});
    std::string keys = "S" + text + "\r!\rS" + text + "\r" + std::string(3000, '\x1b') + "Q";
    RunResult f = b.Run(Spec("qovfind3", {"F" + text.substr(0, 200), "L" + text.substr(0, 200), "HY"}, keys));
    EXPECT_EQ(f.exitCode, 0) << text.substr(0, 40);
    EXPECT_FALSE(f.timedOut) << text.substr(0, 40);
    RunResult v = b.Run(Spec("qovview3", {"HY"}, "S1\r" + text + "\r\r!1\r" + text + "\rQ"));
    EXPECT_EQ(v.exitCode, 0) << text.substr(0, 40);
    EXPECT_FALSE(v.timedOut) << text.substr(0, 40);
    RunResult a = b.Run(Spec("qovatyp3", {text.substr(0, 300), b.dir()}, "\r"));
    EXPECT_EQ(a.exitCode, 0) << text.substr(0, 40);
    EXPECT_FALSE(AnyPwned(b)) << text.substr(0, 40);
    // (The viewer keeps the results of a last "!" until its next run.)
    EXPECT_FALSE(b.Exists("FIND3$$$"));
  }
}

// A caller's own "*" and "?" are letters: they match no other caller's
// user record, member list line or sub-sysop line.
TEST(CallerInput, WildcardNamesGrantNoAccess) {
  Board b;
  b.WriteText("QOVFIND3.CNF", {"HOSTMAIN: " + b.dir()});
  b.WriteBytes("USER.HST", UserRecordBytes("SYS OP", 9, 900101) + UserRecordBytes("JOHN SMITH", 5, 900101));
  b.WriteText("FILES.HST", {b.Path("open") + ";0;Open", b.Path("sysop") + ";9;Sysop area;",
                            b.Path("club") + ";0;Club;CLUB.LST"});
  b.WriteText("open/XXXXXXXX.XXX", {ListLine("OPEN.ZIP", "For all")});
  b.WriteText("sysop/XXXXXXXX.XXX", {ListLine("SECRET.ZIP", "Sysop only")});
  b.WriteText("club/XXXXXXXX.XXX", {ListLine("CLUBONLY.ZIP", "Members only")});
  b.WriteText("CLUB.LST", {"JOHN SMITH"});
  b.WriteText("QOVENTR3.MNU", {"HOSTMAIN:" + b.dir(), "S;S;Sysop corner;SYSOP.TXT;S", "X;Q;Goodbye"});
  b.WriteText("SUBSYSOP.LST", {"JOHN SMITH", "SYS OP"});
  const std::vector<std::pair<std::string, std::string>> names = {
      {"*", "*"}, {"?", "*"}, {"S*", "*P"}, {"SYS", "O?"}, {"*", "SMITH"}, {"JOHN", "*"}, {"J*N", "S*H"}};
  for (const auto& [first, last] : names) {
    std::string who = first + " " + last;
    // Standard edition: the level comes from the caller's own record only.
    RunResult std = b.Run(Spec("qovfind3", {"F" + first, "L" + last, "HY"}, "SZIP\rQ"));
    EXPECT_EQ(std.out.find("SECRET"), std::string::npos) << who;
    EXPECT_NE(std.out.find("OPEN    .ZIP"), std::string::npos) << who;
    // Member-list edition: not a member of the club.
    RunResult member = b.Run(Spec("qovfind3", {"F" + first, "L" + last, "HY", "V5M"}, "SZIP\rQ"));
    EXPECT_EQ(member.out.find("CLUBONLY"), std::string::npos) << who;
    // The menu shell: no sub-sysop entry.
    RunResult menu = b.Run(Spec("qoventr3", {"F" + first, "L" + last, "HY", "VKM3"}, "Q"));
    EXPECT_EQ(menu.out.find("Sysop corner"), std::string::npos) << who;
  }
  // The real names do get in.
  EXPECT_NE(b.Run(Spec("qovfind3", {"FSYS", "LOP", "HY"}, "SZIP\rQ")).out.find("SECRET"), std::string::npos);
  EXPECT_NE(b.Run(Spec("qovfind3", {"FJOHN", "LSMITH", "HY", "V5M"}, "SZIP\rQ")).out.find("CLUBONLY"),
            std::string::npos);
  EXPECT_NE(b.Run(Spec("qoventr3", {"FJOHN", "LSMITH", "HY", "VKM3"}, "Q")).out.find("Sysop corner"),
            std::string::npos);
}

// What callers left in the board's files reaches the sysop's terminal only
// as glyphs: the tools run on a terminal, and their output may hold their
// own escape sequences but none of the caller's.
class SysopScreens : public ::testing::Test {
 protected:
  std::string RunOnTerminal(const std::vector<std::string>& argv, const std::string& keys) {
    Child c;
    Child::Options o;
    o.argv = argv;
    o.cwd = board.dir();
    o.pty = true;
    o.env = {{"PATH", "/usr/bin:/bin"}, {"TERM", "xterm"}, {"LC_ALL", "C.UTF-8"},
             {"QOV_SCREEN_DUMP", board.Path("screen.dump")}};
    EXPECT_TRUE(c.Start(o));
    auto frames = [&] {
      c.Pump(0);
      return test::ReadScreenDump(board.Path("screen.dump")).size();
    };
    EXPECT_TRUE(test::WaitUntil([&] { return frames() > 0; }));
    // The keys have acted once the screen has changed and the tool sleeps.
    std::size_t before = frames();
    c.Send(keys);
    if (!keys.empty()) {
      EXPECT_TRUE(test::WaitUntil([&] { return frames() > before; }));
    }
    EXPECT_TRUE(c.WaitAsleep());
    c.Signal(SIGHUP);
    std::optional<int> code = c.Wait();
    EXPECT_TRUE(code.has_value());
    if (code) {
      EXPECT_EQ(*code, 0);
    }
    return c.output();
  }
  void ExpectNoPayload(const std::string& out, const std::string& what) {
    EXPECT_EQ(out.find("\x1b]0;PWNED"), std::string::npos) << what << ": the title sequence went out";
    EXPECT_EQ(out.find("\x1b[6n"), std::string::npos) << what << ": the cursor query went out";
    EXPECT_EQ(out.find('\x07'), std::string::npos) << what << ": a bell went out";
    EXPECT_EQ(out.find('\x0e'), std::string::npos) << what << ": a shift-out went out";
    EXPECT_EQ(out.find("\x1b[2J\x1b]"), std::string::npos) << what;
    // The payload itself is on the screen, as glyphs.
    std::vector<test::ScreenFrame> frames = test::ReadScreenDump(board.Path("screen.dump"));
    bool shown = false;
    for (const auto& f : frames) shown |= f.Contains("]0;PWNED");
    EXPECT_TRUE(shown) << what << ": the text never showed";
  }
  Board board;
};

TEST_F(SysopScreens, MessageHeadersFromCallers) {
  board.MakeDir("MSG");
  board.WriteBytes("QOVMESS3.CNF", "HOSTMAIN: " + board.dir() + "\r\nHOSTMESS: " + board.Path("MSG") +
                                       "\r\nSYSOP: JOHN SMITH\r\nVERSION: 3.1\r\n");
  std::string h = HeaderBytes(1, 950101, "EVIL" + kTerminalPayload);
  h.replace(94, 20, kTerminalPayload.substr(0, 20));
  board.WriteBytes("MESSAGE.IDX", h);
  board.WriteBytes("MSG/1.MSG", "Text with " + kTerminalPayload + "\r\n" + std::string(10000, 'L') + "\r\n");
  ExpectNoPayload(RunOnTerminal({"qovmess3", "/A"}, "S"), "qovmess3");
}

TEST_F(SysopScreens, UploadedFileNamesAndDescriptions) {
  board.MakeDir("AREA");
  board.WriteBytes("AREA/EVIL" + kTerminalPayload.substr(0, 14) + ".ZIP", "x");
  board.WriteBytes("AREA/PLAIN.ZIP", "x");
  board.WriteText("AREA/XXXXXXXX.XXX", {ListLine("PLAIN.ZIP", "Desc " + kTerminalPayload + std::string(10000, 'd'))});
  ExpectNoPayload(RunOnTerminal({"qovfinf3", "AREA"}, ""), "qovfinf3");
}

TEST_F(SysopScreens, UserNamesFromLogon) {
  board.WriteText("QOVUSER3.CNF", {board.dir()});
  board.WriteBytes("USER.HST", UserRecordBytes("EVIL" + kTerminalPayload, 5, 900101));
  Child c;
  Child::Options o;
  o.argv = {"qovuser3"};
  o.cwd = board.dir();
  o.pty = true;
  ASSERT_TRUE(c.Start(o));
  ASSERT_TRUE(c.WaitForOutput("(Q)uit")) << c.output();
  c.Send("K");
  ASSERT_TRUE(c.WaitForOutput("Y/N"));
  c.Send("Y");
  ASSERT_TRUE(c.WaitForOutput("Press any key.")) << c.output();
  c.Signal(SIGHUP);
  c.Wait();
  const std::string& out = c.output();
  EXPECT_EQ(out.find("\x1b]0;PWNED"), std::string::npos);
  EXPECT_EQ(out.find('\x07'), std::string::npos);
  EXPECT_EQ(out.find("\x1b[6n"), std::string::npos);
}

}  // namespace
}  // namespace qov::sweep
