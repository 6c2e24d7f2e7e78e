// QOVENTR3 running doors: the completed command line, the door's directory,
// the caller's values as literal words, failures, and the way back.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>

#include "menu_board.h"

using namespace qov::test;
using namespace qov::test::menu;

namespace {

// Shows its directory and its argument words.
const char* kShowArgs = "printf '{%s}' \"$(pwd)\"; for a; do printf '[%s]' \"$a\"; done; echo\n";

// The board directory as the shell sees it (drive C is the root).
std::string DosDir(const Board& b) {
  std::string d = "C:" + b.dir();
  std::replace(d.begin(), d.end(), '/', '\\');
  return d;
}

std::optional<std::string> ReadFileBytes(const char* path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string Error(const std::string& text, const std::string& object) {
  return "\r\nSYSTEM ERROR: " + text + " " + object +
         "\r\nPlease notify Sysop. Press Return to continue.\r\n";
}

TEST(Doors, CallerValuesArriveAsLiteralWords) {
  Board b;
  b.MakeDir("doors");
  b.WriteScript("doors/showargs", kShowArgs);
  b.WriteBytes("doors/door.bat", kShowArgs);  // a script, run through the interpreter
  // A shell that parsed the names would find this "TOUCH" on the PATH.
  b.WriteScript("bin/TOUCH", "echo > \"$PWD/pwned\"\n");
  WriteStartMenu(b, {"D;P;Program;doors\\SHOWARGS.EXE %FIRST %LAST %ANSI,x",
                     "D;S;Script;doors/door.bat %FIRST %LAST %ansi,x", "X;Q;Quit"});
  std::string doors = b.Path("doors");
  for (const char* key : {"P", "S"}) {
    RunSpec spec = Shell({"CN", "HY", "F$(touch${IFS}pwned)", "L;touch"}, std::string(key) + "Q");
    spec.env = {{"PATH", b.Path("bin") + ":/usr/bin:/bin"}};
    spec.unsetEnv = {"COMSPEC"};
    auto r = b.Run(spec);
    std::string screen = PlainScreen({Line("P", "Program"), Line("S", "Script"), Line("Q", "Quit")});
    EXPECT_EQ(r.out, screen + key + "\r\n" + kPlainClear + "{" + doors +
                         "}[$(TOUCH${IFS}PWNED)][;TOUCH][N,x]\n\r\n" + screen + "Q\r\n")
        << key;
    EXPECT_EQ(b.List("doors"), (std::vector<std::string>{"door.bat", "showargs"}));
    EXPECT_FALSE(b.Exists("pwned"));
  }
}

TEST(Doors, ExecutableWithoutExtensionRunsDirectly) {
  Board b;
  b.MakeDir("doors");
  // A native program: the command interpreter could not read it.
  b.WriteBytes("doors/echo", *ReadFileBytes("/bin/echo"));
  chmod(b.Path("doors/echo").c_str(), 0755);
  WriteStartMenu(b, {"D;E;Echo;doors/echo %FIRST,x", "X;Q;Quit"});
  RunSpec spec = Shell({"CN", "HY", "FJOHN"}, "EQ");
  spec.unsetEnv = {"COMSPEC"};
  auto r = b.Run(spec);
  std::string screen = PlainScreen({Line("E", "Echo"), Line("Q", "Quit")});
  EXPECT_EQ(r.out, screen + "E\r\n" + kPlainClear + "JOHN,x\n\r\n" + screen + "Q\r\n");
}

TEST(Doors, FailuresAreReportedAndTheMenuComesBack) {
  Board b;
  b.MakeDir("doors");
  b.WriteBytes("doors/run.bat", "exit 0\n");  // not executable: only a script
  b.WriteScript("doors/fail.sh", "exit 3\n");
  WriteStartMenu(b, {"D;A;Missing;doors\\NOPE.EXE", "D;B;No extension;doors\\NEWS",
                     "D;C;Exe argument;doors\\run.bat FILE.exe", "D;D;Fails;doors/fail.sh",
                     "X;Q;Quit"});
  std::string screen = PlainScreen({Line("A", "Missing"), Line("B", "No extension"),
                                    Line("C", "Exe argument"), Line("D", "Fails"),
                                    Line("Q", "Quit")});
  std::string dir = DosDir(b);
  RunSpec spec = Shell({"CN", "HY"}, "A\rB\rC\rDQ");
  spec.fakeTime = "2026-05-31 12:00:00";
  auto r = b.Run(spec);
  std::string doors = Upper(dir) + "\\DOORS\\";
  EXPECT_EQ(r.out,
            screen + "A\r\n" + kPlainClear + Error("Unable to run", doors + "NOPE.EXE") + "\r\n" +
                screen + "B\r\n" + kPlainClear + Error("Unable to run", doors + "NEWS") + "\r\n" +
                screen + "C\r\n" + kPlainClear +
                Error("Unable to run", doors + "RUN.BAT FILE.EXE") + "\r\n" + screen +
                // A door's own exit code is none of the shell's business.
                "D\r\n" + kPlainClear + "\r\n" + screen + "Q\r\n");
  EXPECT_EQ(b.Read("SYSTEM.ERR"),
            "QOVENTR3 31-05-26 Unable to run " + doors + "NOPE.EXE\r\n"
            "QOVENTR3 31-05-26 Unable to run " + doors + "NEWS\r\n"
            "QOVENTR3 31-05-26 Unable to run " + doors + "RUN.BAT FILE.EXE\r\n");
}

// A name the caller chose is no code where the shell shows the failed
// command line: "^Z" would end the shell before the log line is written.
TEST(Doors, CallerValuesInAFailedCommandLineAreShownAsTyped) {
  Board b;
  b.MakeDir("doors");
  WriteStartMenu(b, {"D;A;Missing;doors\\%FIRST.EXE %LAST", "X;Q;Quit"});
  RunSpec spec = Shell({"CN", "HY", "F^ZED", "L^P^D99^L"}, "A\rQ");
  spec.fakeTime = "2026-05-31 12:00:00";
  auto r = b.Run(spec);
  std::string screen = PlainScreen({Line("A", "Missing"), Line("Q", "Quit")});
  std::string line = Upper(DosDir(b)) + "\\DOORS\\^ZED.EXE ^P^D99^L";
  EXPECT_EQ(r.out, screen + "A\r\n" + kPlainClear + Error("Unable to run", line) + "\r\n" + screen +
                       "Q\r\n");
  EXPECT_EQ(b.Read("SYSTEM.ERR"), "QOVENTR3 31-05-26 Unable to run " + line + "\r\n");
}

TEST(Doors, DeepBoardDirectoryLeavesTheWholeCommandLine) {
  Board b;
  // Together with the board's own directory the completed line is far
  // longer than a menu line; the caller's values still reach the door.
  std::string deep = std::string(60, 'd') + "/" + std::string(60, 'e');
  b.MakeDir(deep + "/doors");
  b.WriteScript(deep + "/doors/showargs", kShowArgs);
  b.WriteBytes(deep + "/doors/door.bat", kShowArgs);
  b.WriteText(deep + "/QOVENTR3.MNU", {"HOSTMAIN:./", "D;P;Program;doors\\SHOWARGS.EXE %FIRST %LAST AY",
                                       "D;S;Script;doors/door.bat %FIRST %LAST AY", "X;Q;Quit"});
  for (const char* key : {"P", "S"}) {
    RunSpec spec = Shell({"CN", "HY", "FJOHN", "LSMITH"}, std::string(key) + "Q");
    spec.cwd = deep;
    spec.unsetEnv = {"COMSPEC"};
    auto r = b.Run(spec);
    std::string screen = PlainScreen({Line("P", "Program"), Line("S", "Script"), Line("Q", "Quit")});
    EXPECT_EQ(r.out, screen + key + "\r\n" + kPlainClear + "{" + b.Path(deep + "/doors") +
                         "}[JOHN][SMITH][AY]\n\r\n" + screen + "Q\r\n")
        << key;
  }
}

TEST(Doors, OtherDriveAndTheWayBack) {
  Board b;
  b.MakeDir("d/GAMES");
  b.MakeDir("doors");
  b.WriteScript("d/GAMES/play", kShowArgs);
  b.WriteScript("doors/where", kShowArgs);
  RunSpec spec = Shell({"CN", "HY"}, "GWAQ");
  spec.env = {{"QOV_DRIVES", "C=" + b.dir() + ",D=" + b.Path("d")}};
  spec.cwd = b.dir();
  // Drive C is the board. The last backslash of the "Args" line names a
  // directory that does not exist: that door runs where the shell is.
  b.WriteText("QOVENTR3.MNU", {"HOSTMAIN:C:\\", "D;G;Game;D:\\GAMES\\PLAY.EXE 1",
                               "D;W;Where;doors\\WHERE.EXE 2",
                               "D;A;Args;doors\\WHERE.EXE C:\\DATA\\F.TXT", "X;Q;Quit"});
  auto r = b.Run(spec);
  std::string screen =
      PlainScreen({Line("G", "Game"), Line("W", "Where"), Line("A", "Args"), Line("Q", "Quit")});
  EXPECT_EQ(r.out, screen + "G\r\n" + kPlainClear + "{" + b.Path("d/GAMES") + "}[1]\n\r\n" +
                       screen + "W\r\n" + kPlainClear + "{" + b.Path("doors") + "}[2]\n\r\n" +
                       screen + "A\r\n" + kPlainClear + "{" + b.dir() + "}[C:\\DATA\\F.TXT]\n\r\n" +
                       screen + "Q\r\n");
}

}  // namespace

namespace {

// With drive C mapped to a directory of its own, native paths still name
// native places: the host main directory, a door's program, and the node's
// directory outside every drive, from which relative entries run.
TEST(Doors, NativePathsOnABoardWithDrivesMapped) {
  Board b;
  b.MakeDir("c");
  b.MakeDir("host");
  b.MakeDir("node/doors");
  b.WriteScript("games/trivia", kShowArgs);
  b.WriteScript("node/doors/where", kShowArgs);
  b.WriteText("node/QOVENTR3.MNU",
              {"HOSTMAIN:" + b.Path("host"), "D;T;Trivia;" + b.Path("games") + "/trivia 1",
               "D;W;Where;doors\\WHERE.EXE 2", "D;N;Nope;/nowhere/NOPE.EXE", "X;Q;Quit"});
  RunSpec spec = Shell({"CN", "HY"}, "TWN\rWQ");
  spec.cwd = "node";
  spec.env = {{"QOV_DRIVES", "C=" + b.Path("c")}};
  spec.fakeTime = "2026-05-31 12:00:00";
  auto r = b.Run(spec);
  std::string screen = PlainScreen(
      {Line("T", "Trivia"), Line("W", "Where"), Line("N", "Nope"), Line("Q", "Quit")});
  std::string where = kPlainClear + "{" + b.Path("node/doors") + "}[2]\n\r\n" + screen;
  EXPECT_EQ(r.out, screen + "T\r\n" + kPlainClear + "{" + b.Path("games") + "}[1]\n\r\n" +
                       screen + "W\r\n" + where + "N\r\n" + kPlainClear +
                       Error("Unable to run", "/NOWHERE/NOPE.EXE") + "\r\n" + screen + "W\r\n" +
                       where + "Q\r\n");
  EXPECT_EQ(b.Read("host/SYSTEM.ERR"), "QOVENTR3 31-05-26 Unable to run /NOWHERE/NOPE.EXE\r\n");
  EXPECT_EQ(b.List("c"), std::vector<std::string>{});
}

}  // namespace
