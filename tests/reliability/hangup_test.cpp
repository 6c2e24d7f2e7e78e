// Hang-up at every prompt: each caller-facing program and sysop tool is
// brought to each of its prompts and then loses its caller or sysop four
// ways: the end of its input (a pipe), SIGTERM, SIGHUP on a terminal, and
// the terminal itself going away. Each time it must end promptly with exit
// code 0 (without any further key), leave no process behind, no scratch
// directory or temporary file, and (after SIGHUP) the terminal in the modes
// it found. While it waits at the prompt it must use no CPU.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "harness/screen_dump.h"
#include "reliability/sweep_scenarios.h"
#include "reliability/sweep_support.h"

namespace qov::sweep {
namespace {

using test::Board;

struct Prompt {
  std::string name;
  std::function<void(const Board&)> build;
  std::vector<std::string> argv;  // program, then arguments
  std::string keys;               // what brings the program to the prompt
  std::string waitText;           // what shows the prompt
  bool screen = false;            // a full-screen tool: look at its screen dump
  std::string fakeTime;
  // The exit status when the answers of a batch run end there (or SIGTERM
  // comes): 0 for a caller's hang-up, 1 where it leaves a batch job undone.
  int batchLossCode = 0;
};

void PrintTo(const Prompt& p, std::ostream* os) { *os << p.name; }

Prompt P(std::string name, std::function<void(const Board&)> build, std::vector<std::string> argv,
         std::string keys, std::string waitText, bool screen = false, std::string fakeTime = "") {
  return Prompt{std::move(name), std::move(build), std::move(argv), std::move(keys),
                std::move(waitText), screen, std::move(fakeTime)};
}

std::vector<std::string> Numbered(int n, const std::string& text = "Line ") {
  std::vector<std::string> lines;
  for (int i = 1; i <= n; ++i) lines.push_back(text + std::to_string(i));
  return lines;
}

// The menu shell's board: a long file, a missing one, a script door that
// reads a line, the file finder as a door, and a way out.
void MenuBoard(const Board& b) {
  b.WriteText("QOVENTR3.MNU", {"HOSTMAIN:" + b.dir(), "S;N;News;NEWS.TXT", "S;M;Missing;MISSING.TXT",
                               "D;G;Guess;doors/guess.sh %FIRST", "D;F;Find;doors/find.sh FJOHN LSMITH HY",
                               "D;T;Third party;doors/guess.sh %DROPFILE",
                               "X;Q;Goodbye"});
  b.WriteText("NEWS.TXT", Numbered(45));
  b.MakeDir("doors");
  b.WriteScript("doors/guess.sh", "printf 'Type a word: '\nread word\n");
  b.WriteScript("doors/find.sh", "exec " + test::BinPath("qovfind3") + " \"$@\"\n");
  b.WriteText("doors/QOVFIND3.CNF", {"HOSTMAIN: " + b.dir()});
  b.WriteBytes("USER.HST", UserRecordBytes("JOHN SMITH", 5, 900101));
  b.WriteText("FILES.HST", {"open;0;Utilities"});
  b.WriteText("open/XXXXXXXX.XXX", {ListLine("PKZIP.EXE", "The zipper")});
}

void FinderBoard(const Board& b) {
  b.WriteText("QOVFIND3.CNF", {"HOSTMAIN: " + b.dir()});
  b.WriteBytes("USER.HST", UserRecordBytes("JOHN SMITH", 5, 900101));
  b.WriteText("FILES.HST", {"open;0;Utilities"});
  std::vector<std::string> lines;
  for (int i = 0; i < 60; ++i) lines.push_back(ListLine("ZIP" + std::to_string(i) + ".ZIP", "Zipped"));
  lines.push_back(ListLine("README.TXT", "Read me"));
  b.WriteText("open/XXXXXXXX.XXX", lines);
}

void CdFinderBoard(const Board& b) {
  FinderBoard(b);
  b.WriteText("QOVFIND3.CNF", {"HOSTMAIN: " + b.dir(), "QOVICD: " + b.Path("cd1")});
  b.WriteText("cd1/CDROM.HST", {"cd1/games;0;;CD games"});
  b.WriteText("cd1/games/XXXXXXXX.XXX", {"ZIPGAME.ZIP"});
}

void ViewerBoard(const Board& b) {
  b.WriteText("QOVVIEW3.CNF", {"HOSTMAIN: " + b.dir(), "Master list;ALL.TXT", "Gone;GONE.TXT"});
  std::vector<std::string> all = Numbered(30, "FILE");
  all.push_back("README.TXT read me");
  b.WriteText("ALL.TXT", all);
}

void UserBoard(const Board& b) {
  b.WriteText("QOVUSER3.CNF", {b.dir()});
  b.WriteBytes("USER.HST", UserRecordBytes("JOHN SMITH", 5, 900101) +
                               UserRecordBytes("ANNA BELL", 9, 900530));
}

void MessageBoard(const Board& b) {
  b.MakeDir("MSG");
  b.WriteScript("edit.sh", "printf 'EDITING %s' \"$1\"\nread line\n");
  b.WriteBytes("QOVMESS3.CNF", "HOSTMAIN: " + b.dir() + "\r\nHOSTMESS: " + b.Path("MSG") +
                                   "\r\nSYSOP: JOHN SMITH\r\nVERSION: 3.1\r\nEDITOR: " +
                                   b.Path("edit.sh") + "\r\n");
  std::string index;
  for (unsigned i = 1; i <= 3; ++i) index += HeaderBytes(i, i == 1 ? 800101 : 950101, "FRED BLOGGS");
  b.WriteBytes("MESSAGE.IDX", index);
  for (int i = 1; i <= 3; ++i) b.WriteBytes("MSG/" + std::to_string(i) + ".MSG", "text\r\n");
  b.WriteBytes("USER.HST", UserRecordBytes("FRED BLOGGS", 5, 900101));
}

void ListBoard(const Board& b) {
  b.MakeDir("AREA");
  b.WriteBytes("AREA/ONE.ZIP", "1");
  b.WriteBytes("AREA/TWO.TXT", "2");
}

std::vector<Prompt> Prompts() {
  const std::vector<std::string> john{"FJOHN", "LSMITH", "HY"};
  auto with = [](std::string program, std::vector<std::string> args) {
    args.insert(args.begin(), std::move(program));
    return args;
  };
  std::vector<Prompt> p;
  // The menu shell.
  p.push_back(P("MenuSelect", MenuBoard, with("qoventr3", john), "", "Select:"));
  p.push_back(P("MenuSelectLineMode", MenuBoard, with("qoventr3", {"FJOHN", "LSMITH"}), "", "Select:"));
  p.push_back(P("MenuMore", MenuBoard, with("qoventr3", john), "N", "More? Y/N"));
  p.push_back(P("MenuReturn", MenuBoard, with("qoventr3", john), "NYY", "Press: [RETURN].."));
  p.push_back(P("MenuSystemError", MenuBoard, with("qoventr3", john), "M", "Press Return to continue."));
  p.push_back(P("MenuDropFileDoor", MenuBoard, with("qoventr3", john), "T", "Type a word: "));
  p.push_back(P("MenuScriptDoor", MenuBoard, with("qoventr3", john), "G", "Type a word: "));
  p.push_back(P("MenuFinderDoor", MenuBoard, with("qoventr3", john), "F", "(Q)uit: "));
  // The file finder.
  p.push_back(P("FinderCommand", FinderBoard, with("qovfind3", john), "", "(Q)uit: "));
  p.push_back(P("FinderSearchText", FinderBoard, with("qovfind3", john), "S", "Search string : "));
  p.push_back(P("FinderMore", FinderBoard, with("qovfind3", john), "SZIP\r", "More? Y/N"));
  p.push_back(P("FinderMailbag", FinderBoard, with("qovfind3", john), "SREADME\r!",
               "MAILBAG Y/N? : Y"));
  p.push_back(P("FinderCdRom", CdFinderBoard, with("qovfind3", john), "SZIP\r", "Include CD Rom Areas Y/N"));
  p.push_back(P("FinderSystemError",
               [](const Board& b) { b.WriteText("QOVFIND3.CNF", {"HOSTMAIN: " + b.dir()}); },
               with("qovfind3", john), "", "Press Return to continue."));
  // The file viewer.
  p.push_back(P("ViewerCommand", ViewerBoard, with("qovview3", {"HY"}), "", "(Q)uit: "));
  p.push_back(P("ViewerNumber", ViewerBoard, with("qovview3", {"HY"}), "S", "Enter number: "));
  p.push_back(P("ViewerSearchText", ViewerBoard, with("qovview3", {"HY"}), "S1\r", "Search string : "));
  p.push_back(P("ViewerMore", ViewerBoard, with("qovview3", {"HY"}), "S1\rFILE\r", "More? Y/N"));
  p.push_back(P("ViewerReturn", ViewerBoard, with("qovview3", {"HY"}), "S1\rREADME\r", "[RETURN].."));
  p.push_back(P("ViewerSystemError", ViewerBoard, with("qovview3", {"HY"}), "S2\rX\r",
               "Press Return to continue."));
  p.push_back(P("ViewerConvertInput", ViewerBoard, with("qovview3", {"AE"}), "", "Enter filename to convert: "));
  p.push_back(P("ViewerConvertOutput", ViewerBoard, with("qovview3", {"AE"}), "ALL.TXT\r",
               "Enter output filename    : "));
  // The colour-code converter.
  auto news = [](const Board& b) { b.WriteText("NEWS.TXT", Numbered(45)); };
  p.push_back(P("ConverterMore", news, {"qovatyp3", "NEWS.TXT", ".", "CN"}, "", "More? Y/N"));
  p.push_back(P("ConverterReturn", news, {"qovatyp3", "NEWS.TXT", ".", "CN"}, "YY", "[RETURN].."));
  p.push_back(P("ConverterOutputName", news, {"qovatyp3", "NEWS.TXT", "AE"}, "", "Enter output filename    : "));
  p.back().batchLossCode = 1;
  p.push_back(P("ConverterSystemError", news, {"qovatyp3", "MISSING.TXT", "."}, "", "Unable to find"));
  // The file typer.
  p.push_back(P("TyperMore", [](const Board& b) { b.WriteText("NEWS.TXT", Numbered(60)); },
               {"qovtype3", "NEWS.TXT"}, "", "More Y/N: "));
  p.push_back(P("TyperWaitCode", [](const Board& b) { b.WriteText("NEWS.TXT", {"Read this^P", "then this"}); },
               {"qovtype3", "NEWS.TXT"}, "", "Read this"));
  // The last-caller bulletin's count question.
  p.push_back(P("LastCallTotal",
               [](const Board& b) {
                 b.WriteBytes("LOGS/HOST.LOG", HostLog("14:05 31/05", "JOHN SMITH"));
                 b.WriteText("OUT/QOVLAST3.CNF", {"%CALLERNUM"});
               },
               {"qovlast3", "LOGS", "OUT", "/T"}, "", "Y/N "));
  // The host launcher waiting for the host.
  p.push_back(P("LauncherHost",
               [](const Board& b) {
                 b.WriteBytes("KEVARDON.DIR", "");
                 b.WriteScript("kevardon", "printf 'HOST UP'\nread line\n");
               },
               {"qovi3"}, "", "HOST UP"));
  // The user file tool.
  p.push_back(P("UserBrowse", UserBoard, {"qovuser3"}, "", "(Q)uit"));
  p.push_back(P("UserKill", UserBoard, {"qovuser3"}, "K", "Kill the user entry. Y/N "));
  p.push_back(P("UserEditName", UserBoard, {"qovuser3"}, "U", " Edit name : "));
  p.push_back(P("UserSearch", UserBoard, {"qovuser3"}, "S", "Enter name to find : "));
  p.push_back(P("UserNoMatch", UserBoard, {"qovuser3"}, "Sxyz\r", "Press any key."));
  p.push_back(P("UserPurgeAsking", UserBoard, {"qovuser3", "/P:30"}, "", "Kill entry (Y/N) ? : N",
               false, "1990-05-31 12:00:00"));
  // The message base tool.
  p.push_back(P("MessageBrowse", MessageBoard, {"qovmess3", "/A"}, "", " Message: ", true));
  p.push_back(P("MessageKillBox", MessageBoard, {"qovmess3", "/A"}, "K", "Kill the message? Y/N", true));
  p.push_back(P("MessageSubject", MessageBoard, {"qovmess3", "/A"}, "S", "Subject : ", true));
  p.push_back(P("MessageGoto", MessageBoard, {"qovmess3", "/A"}, "G", "Go to Message No.", true));
  p.push_back(P("MessageEditor", MessageBoard, {"qovmess3", "/A"}, "E", "EDITING"));
  p.push_back(P("MessageDatePurge", MessageBoard, {"qovmess3", "/D01/01/90"}, "",
               "Kill all messages before", true));
  // The callers' message door: its command line, a long text's More
  // prompt and the line editor of a new message.
  auto longText = [](const Board& b) {
    MessageBoard(b);
    std::string text;
    for (int i = 0; i < 40; ++i) text += "line " + std::to_string(i) + "\r\n";
    b.WriteBytes("MSG/1.MSG", text);
  };
  const std::vector<std::string> fred = {"qovread3", "FFRED", "LBLOGGS"};
  p.push_back(P("ReaderCommand", MessageBoard, fred, "", "[Q]uit: "));
  p.push_back(P("ReaderMore", longText, fred, "1\r", "More? Y/N"));
  p.push_back(P("ReaderEditor", MessageBoard, fred, "W\rALL\rHello\r", "  1: "));
  // The file list compiler.
  p.push_back(P("ListEditor", ListBoard, {"qovfinf3", "AREA"}, "", "Total Files :", true));
  p.push_back(P("ListFind", ListBoard, {"qovfinf3", "AREA"}, "F", "Enter Name to find", true));
  p.push_back(P("ListDescription", ListBoard, {"qovfinf3", "AREA"}, "E", "Edit Mode : ", true));
  p.push_back(P("ListColours", ListBoard, {"qovfinf3", "AREA"}, "C", "Fore:", true));
  p.push_back(P("ListSave", ListBoard, {"qovfinf3", "AREA"}, "Q", "Do you want to save new file? Y/N", true));
  return p;
}

enum class Loss { EndOfInput, Signal, Terminate, LineDrop };

struct Outcome {
  std::optional<int> code;
  long long ms = 0;
  long long idleTicks = -1;
};

class Hangup : public ::testing::TestWithParam<Prompt> {
 protected:
  // Starts the program at the prompt. False (with a failure) when it never
  // got there.
  bool Reach(Child& c, bool pty) {
    const Prompt& p = GetParam();
    p.build(board);
    dump = board.Path("screen.dump");
    Child::Options o;
    o.argv = p.argv;
    o.cwd = board.dir();
    o.pty = pty;
    o.fakeTime = p.fakeTime;
    o.env = {{"PATH", board.dir() + ":/usr/bin:/bin"}, {"TERM", "xterm"}, {"QOV_SCREEN_DUMP", dump}};
    before = TakeSnapshot(board.dir());
    if (!c.Start(o)) {
      ADD_FAILURE() << "not started";
      return false;
    }
    // Keys typed before a program puts its terminal in raw mode are
    // dropped, as a caller's typeahead is: wait for the first key read.
    if (pty && !p.keys.empty()) {
      test::WaitUntil([&] {
        c.Pump(0);
        std::optional<termios> t = c.TerminalModes();
        return t && !(t->c_lflag & ICANON) && !c.output().empty();
      });
    }
    c.Send(p.keys);
    if (!AtPrompt(c)) {
      ADD_FAILURE() << "never reached the prompt \"" << p.waitText << "\"; output:\n" << c.output();
      return false;
    }
    return true;
  }

  // The prompt is on the screen and the program sleeps, waiting for a key.
  bool AtPrompt(Child& c) {
    const Prompt& p = GetParam();
    auto shown = [&] {
      c.Pump(0);
      if (p.screen) {
        std::vector<test::ScreenFrame> frames = test::ReadScreenDump(dump);
        return !frames.empty() && frames.back().Contains(p.waitText);
      }
      std::size_t at = c.output().rfind(p.waitText);
      return at != std::string::npos && c.output().size() - at < 400;
    };
    for (;;) {
      if (!test::WaitUntil([&] { return shown() || !c.running(); })) return false;
      if (!c.running() || !c.WaitAsleep()) return false;
      // Still the prompt once asleep: not a text that came before it.
      if (shown()) return true;
    }
  }

  long long SessionTicks(pid_t session) {
    long long sum = 0;
    for (pid_t p : SessionProcesses(session)) sum += std::max(0LL, CpuTicks(p));
    return sum;
  }

  Outcome Lose(Child& c, Loss loss, int idleMs) {
    Outcome o;
    if (idleMs > 0) {
      long long t0 = SessionTicks(c.pid());
      SleepMs(idleMs);
      o.idleTicks = SessionTicks(c.pid()) - t0;
    }
    long long start = NowMs();
    switch (loss) {
      case Loss::EndOfInput:
      case Loss::LineDrop: c.CloseInput(); break;
      case Loss::Signal: c.Signal(SIGHUP); break;
      case Loss::Terminate: c.Signal(SIGTERM); break;
    }
    o.code = c.Wait();
    o.ms = NowMs() - start;
    return o;
  }

  // Nothing of the run is left: no process of its session, no scratch
  // directory, no temporary file.
  void CheckLeftovers(Child& c, const std::string& how) {
    EXPECT_TRUE(test::WaitUntil([&] { return SessionProcesses(c.pid()).empty(); }))
        << how << ": processes left";
    for (const auto& [rel, bytes] : TakeSnapshot(board.dir())) {
      if (before.count(rel) || rel == "screen.dump") continue;
      EXPECT_EQ(rel.find("$$$"), std::string::npos) << how << ": scratch left: " << rel;
      EXPECT_EQ(rel.find("QOVDROP"), std::string::npos) << how << ": drop file left: " << rel;
      EXPECT_FALSE(IsRewriteTemporary(rel)) << how << ": temporary left: " << rel;
    }
  }

  Board board;
  std::string dump;
  Snapshot before;
};

TEST_P(Hangup, EndOfInputAtThePrompt) {
  Child c;
  if (!Reach(c, false)) return;
  Outcome o = Lose(c, Loss::EndOfInput, 0);
  ASSERT_TRUE(o.code.has_value()) << "still running after the end of its input";
  EXPECT_EQ(*o.code, GetParam().batchLossCode);
  CheckLeftovers(c, "end of input");
  ReportFigure("hangup", GetParam().name + " end-of-input", std::to_string(o.ms) + " ms");
}

TEST_P(Hangup, SigtermAtThePrompt) {
  Child c;
  if (!Reach(c, false)) return;
  Outcome o = Lose(c, Loss::Terminate, 0);
  ASSERT_TRUE(o.code.has_value()) << "still running after SIGTERM";
  EXPECT_EQ(*o.code, GetParam().batchLossCode);
  CheckLeftovers(c, "SIGTERM");
}

TEST_P(Hangup, SighupOnATerminal) {
  Child c;
  if (!Reach(c, true)) return;
  Outcome o = Lose(c, Loss::Signal, Size(300, 5000));
  EXPECT_LE(o.idleTicks, 1) << "CPU ticks used while waiting at the prompt";
  ASSERT_TRUE(o.code.has_value()) << "still running after SIGHUP";
  EXPECT_EQ(*o.code, 0);
  c.DrainOutput();
  std::optional<termios> now = c.TerminalModes();
  ASSERT_TRUE(now.has_value());
  const termios& was = c.startModes();
  EXPECT_EQ(now->c_lflag, was.c_lflag) << "terminal left in another mode";
  EXPECT_EQ(now->c_iflag, was.c_iflag);
  EXPECT_EQ(now->c_oflag, was.c_oflag);
  // A full-screen tool gives the normal screen and the cursor back.
  const std::string& out = c.output();
  if (out.find("\x1b[?1049h") != std::string::npos) {
    EXPECT_GT(out.rfind("\x1b[?1049l"), out.rfind("\x1b[?1049h")) << "alternate screen not left";
  }
  if (out.find("\x1b[?25l") != std::string::npos) {
    EXPECT_NE(out.rfind("\x1b[?25h"), std::string::npos) << "cursor left hidden";
    EXPECT_GT(out.rfind("\x1b[?25h"), out.rfind("\x1b[?25l")) << "cursor left hidden";
  }
  CheckLeftovers(c, "SIGHUP");
  ReportFigure("hangup", GetParam().name + " sighup",
               std::to_string(o.ms) + " ms, " + std::to_string(o.idleTicks) + " ticks idle over " +
                   std::to_string(Size(300, 5000)) + " ms");
}

TEST_P(Hangup, LineDropsOnATerminal) {
  Child c;
  if (!Reach(c, true)) return;
  Outcome o = Lose(c, Loss::LineDrop, 0);
  ASSERT_TRUE(o.code.has_value()) << "still running after its terminal went away";
  EXPECT_EQ(*o.code, 0);
  CheckLeftovers(c, "line drop");
}

INSTANTIATE_TEST_SUITE_P(Prompts, Hangup, ::testing::ValuesIn(Prompts()),
                         [](const auto& info) { return info.param.name; });

class BlockedOpen : public ::testing::TestWithParam<int> {};

// A file that blocks on open (a FIFO nobody writes to) holds the program in
// the open; the signal that ends it must end it there too.
TEST_P(BlockedOpen, HangupEndsTheProgram) {
  Board b;
  ASSERT_EQ(mkfifo(b.Path("NEWS.TXT").c_str(), 0600), 0);
  Child c;
  Child::Options o;
  o.argv = {"qovtype3", "NEWS.TXT"};
  o.cwd = b.dir();
  ASSERT_TRUE(c.Start(o));
  ASSERT_TRUE(c.WaitAsleep());
  c.Signal(GetParam());
  std::optional<int> code = c.Wait();
  ASSERT_TRUE(code.has_value()) << "still in the open after the signal";
  EXPECT_EQ(*code, 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, BlockedOpen, ::testing::Values(SIGHUP, SIGTERM),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

// A hang-up in the instant before a wait begins: the preloaded library
// sends the signal just before the program blocks (for its first key, in
// an open, in a lock wait), after it last looked at its flags. The program
// must end at once, with its usual clean-up.
struct Gap {
  std::string name;
  std::function<void(const Board&)> build;
  std::vector<std::string> argv;
  std::string keys;
  std::string call;  // poll, open or flock
  std::string path;  // for open: how the path ends
  bool pty = false;
  std::function<void(const Board&)> check;  // what must be as it was
};

void PrintTo(const Gap& g, std::ostream* os) { *os << g.name; }

std::vector<Gap> Gaps() {
  const std::vector<std::string> john{"qovfind3", "FJOHN", "LSMITH", "HY"};
  auto news = [](const Board& b) { b.WriteText("NEWS.TXT", Numbered(45)); };
  auto fifo = [](const Board& b) { ASSERT_EQ(mkfifo(b.Path("NEWS.TXT").c_str(), 0600), 0); };
  std::vector<Gap> g;
  g.push_back({"DoorKeyWait", FinderBoard, john, "", "poll", "", true, nullptr});
  g.push_back({"ToolKeyWait", UserBoard, {"qovuser3"}, "", "poll", "", true, nullptr});
  g.push_back({"MorePrompt", news, {"qovatyp3", "NEWS.TXT", ".", "CN"}, "", "poll", "", true, nullptr});
  g.push_back({"FifoOpen", fifo, {"qovtype3", "NEWS.TXT"}, "", "open", "NEWS.TXT", false, nullptr});
  // The mailbag is locked by another node for as long as the test runs.
  g.push_back({"LockWait", FinderBoard, john, "SREADME\r!\rQ", "flock", "", false, [](const Board& b) {
                 EXPECT_EQ(b.Read("MAILBAG.MSG"), "earlier\r\n") << "the mailbag was changed";
               }});
  return g;
}

class SignalInTheGap : public ::testing::TestWithParam<Gap> {};

TEST_P(SignalInTheGap, EndsAtOnceWithItsCleanUp) {
  const Gap& g = GetParam();
  for (int sig : {SIGHUP, SIGTERM}) {
    SCOPED_TRACE(sigabbrev_np(sig));
    Board b;
    g.build(b);
    int lock = -1;
    if (g.call == "flock") {
      b.WriteBytes("MAILBAG.MSG", "earlier\r\n");
      lock = ::open(b.Path("MAILBAG.MSG").c_str(), O_RDWR | O_CLOEXEC);
      ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    }
    Snapshot before = TakeSnapshot(b.dir());
    Child c;
    Child::Options o;
    o.argv = g.argv;
    o.cwd = b.dir();
    o.pty = g.pty;
    o.env = {{"PATH", b.dir() + ":/usr/bin:/bin"}, {"TERM", "xterm"},
             {"LD_PRELOAD", QOV_SIGNAL_GAP_LIB}, {"QOV_GAP_CALL", g.call},
             {"QOV_GAP_SIGNAL", std::to_string(sig)}, {"QOV_GAP_PATH", g.path}};
    ASSERT_TRUE(c.Start(o));
    c.Send(g.keys);
    std::optional<int> code = c.Wait();
    if (lock >= 0) ::close(lock);
    ASSERT_TRUE(code.has_value()) << "still waiting after the signal; output:\n" << c.output();
    EXPECT_EQ(*code, 0) << c.output();
    if (g.pty) {
      c.DrainOutput();
      std::optional<termios> now = c.TerminalModes();
      ASSERT_TRUE(now.has_value());
      EXPECT_EQ(now->c_lflag, c.startModes().c_lflag) << "terminal left raw";
    }
    EXPECT_TRUE(test::WaitUntil([&] { return SessionProcesses(c.pid()).empty(); })) << "processes left";
    for (const auto& [rel, bytes] : TakeSnapshot(b.dir())) {
      EXPECT_TRUE(before.count(rel)) << "left behind: " << rel;
    }
    if (g.check) g.check(b);
  }
}

INSTANTIATE_TEST_SUITE_P(Waits, SignalInTheGap, ::testing::ValuesIn(Gaps()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace qov::sweep
