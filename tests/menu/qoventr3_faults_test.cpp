// QOVENTR3 and bad menus: missing files, wrong lines, menus that name
// themselves, garbage, and a caller who hangs up anywhere.
#include <gtest/gtest.h>

#include "menu_board.h"

using namespace qov::test;
using namespace qov::test::menu;

namespace {

// Menu files with faults are fed to the shell, and most cases compare all it prints with the
// expected screens and messages joined in order. This function builds the message text; its fixed
// start is 16 characters long, which the log check relies on, and an empty object still leaves the
// blank before it. A reported fault waits for RETURN, so the typed input carries a "\r" after a
// key that leads to one. A fault in the start menu ends the shell, while one in a submenu leads
// back to the menu that called it.
std::string Error(const std::string& text, const std::string& object) {
  return "\r\nSYSTEM ERROR: " + text + " " + object +
         "\r\nPlease notify Sysop. Press Return to continue.\r\n";
}

TEST(MenuFaults, StartMenuFaultsEndTheShell) {
  struct Row {
    std::vector<std::string> menu;  // empty: no start menu at all
    std::string message;
  };
  // The second message ends in a blank of its own, so two blanks stand before the file name, on
  // the screen and in the log.
  const Row rows[] = {
      {{}, Error("Unable to find", "QOVENTR3.MNU")},
      {{"X;Q;Quit"}, Error("'HOSTMAIN:' entry required in ", "QOVENTR3.MNU")},
      {{"HOSTMAIN:.", "X;Q;Quit", "Y;Z;Bad"}, Error("Invalid entry type in", "QOVENTR3.MNU")},
  };
  for (const Row& row : rows) {
    Board b;
    if (!row.menu.empty()) b.WriteText("QOVENTR3.MNU", row.menu);
    // More keys are typed than the message needs, and the output must still be the message alone,
    // with no menu after it.
    RunSpec spec = Shell({"CN"}, "x\rQ\r");
    spec.fakeTime = "2026-05-31 12:00:00";
    auto r = b.Run(spec);
    EXPECT_EQ(r.out, row.message);
    EXPECT_EQ(r.exitCode, 0);
    // Before a host directory is known the log is written where the shell runs.
    std::string text = row.message.substr(16, row.message.find("\r\nPlease") - 16);
    // The log holds the message without its first 16 characters, "\r\nSYSTEM ERROR: ", and without
    // the notify line, behind the program name and the faked date as day, month, year.
    EXPECT_EQ(b.Read("SYSTEM.ERR"), "QOVENTR3 31-05-26 " + text + "\r\n");
  }
}

TEST(MenuFaults, ErrorLogIsKeptInTheHostDirectory) {
  Board b;
  b.MakeDir("host");
  b.MakeDir("menus");
  b.WriteText("menus/QOVENTR3.MNU", {"HOSTMAIN:" + b.Path("host"), "M;1;Missing;NOPE.MNU",
                                     "X;Q;Quit"});
  RunSpec spec = Shell({"CN", "HY"}, "1\rQ");
  // The shell runs in a directory other than the host's, so a log written to the wrong place would
  // be found by the last check.
  spec.cwd = "menus";
  spec.fakeTime = "2026-05-31 12:00:00";
  b.Run(spec);
  EXPECT_EQ(b.Read("host/SYSTEM.ERR"), "QOVENTR3 31-05-26 Unable to find NOPE.MNU\r\n");
  EXPECT_FALSE(b.Exists("menus/SYSTEM.ERR"));
}

TEST(MenuFaults, BadSubMenusAreReportedAndTheMenuIsShownAgain) {
  Board b;
  std::string garbage;
  // As 37 is odd, the bytes run through all 256 values before they repeat, so 600 of them hold
  // NUL, line ends and control codes more than once.
  for (int i = 0; i < 600; ++i) garbage += static_cast<char>((i * 37) % 256);
  b.WriteBytes("GARBAGE.MNU", garbage);
  b.WriteText("ONLYD.MNU", {"D;A;Door;X.EXE"});
  b.WriteText("LONG.MNU", {"X;X;Up;" + std::string(200, 'F')});  // the rest is a line "FFF..."
  WriteStartMenu(b, {"M;1;Missing;NOPE.MNU", "M;2;Garbage;GARBAGE.MNU", "M;3;No way out;ONLYD.MNU",
                     "M;4;Long;LONG.MNU", "X;Q;Quit"});
  auto r = b.Run(Shell({"CN", "HY"}, "1\r2\r3\r4\rQ"));
  std::string screen = PlainScreen({Line("1", "Missing"), Line("2", "Garbage"),
                                    Line("3", "No way out"), Line("4", "Long"), Line("Q", "Quit")});
  EXPECT_EQ(r.out, screen + "1\r\n" + Error("Unable to find", "NOPE.MNU") + screen + "2\r\n" +
                       Error("Invalid entry type in", "GARBAGE.MNU") + screen + "3\r\n" +
                       Error("One entry must be an 'X' or a 'B' type.", "") + screen + "4\r\n" +
                       Error("Invalid entry type in", "LONG.MNU") + screen + "Q\r\n");
  EXPECT_EQ(r.exitCode, 0);
}

TEST(MenuFaults, EntriesBeyondTheTableAreLeftOutAndReported) {
  Board b;
  std::vector<std::string> sub;
  std::vector<std::string> shown;
  // Keys A to P make 16 entries and X the 17th, the last one kept. Z is the 18th.
  for (char k = 'A'; k < 'A' + 16; ++k) {
    sub.push_back(std::string("S;") + k + ";Entry;F.TXT");
    shown.push_back(Line(std::string(1, k), "Entry"));
  }
  sub.push_back("X;X;Up");
  shown.push_back(Line("X", "Up"));
  sub.push_back("S;Z;Eighteenth;F.TXT");
  b.WriteText("SUB.MNU", sub);
  WriteStartMenu(b, {"M;S;Sub;SUB.MNU", "X;Q;Quit"});
  // RETURN answers the message, then Z leaves no trace in the output because its entry was
  // dropped, and X and Q lead out.
  auto r = b.Run(Shell({"CN", "HY"}, "S\rZXQ"));
  std::string top = PlainScreen({Line("S", "Sub"), Line("Q", "Quit")});
  EXPECT_EQ(r.out, top + "S\r\n" + Error("Too many entries in", "SUB.MNU") + PlainScreen(shown) +
                       "X\r\n" + top + "Q\r\n");
}

TEST(MenuFaults, MenuThatNamesItselfStopsAtTheDepthLimit) {
  Board b;
  WriteStartMenu(b, {"M;M;Again;QOVENTR3.MNU", "X;X;Leave"});
  // Twenty M keys go down and the 21st is refused, which the RETURN answers. Twenty X keys then
  // climb back to the start menu and the last one leaves it.
  std::string input = std::string(21, 'M') + "\r" + std::string(21, 'X');
  auto r = b.Run(Shell({"CN", "HY"}, input));
  EXPECT_EQ(r.exitCode, 0);
  std::string message = Error("Too many menu levels at", "QOVENTR3.MNU");
  std::size_t at = r.out.find(message);
  ASSERT_NE(at, std::string::npos);
  // A second message would mean that the limit was hit again on the way out.
  EXPECT_EQ(r.out.find(message, at + 1), std::string::npos);
  std::string screen = PlainScreen({Line("M", "Again"), Line("X", "Leave")});
  // The start menu and 20 levels below it, the 21st refused and its caller
  // shown again, then one screen per level on the way out.
  std::size_t screens = 0;
  for (std::size_t p = r.out.find(screen); p != std::string::npos; p = r.out.find(screen, p + 1)) {
    ++screens;
  }
  // That makes 42 screens. The final X shows none, as no menu is left above.
  EXPECT_EQ(screens, 1u + 20u + 1u + 20u);
  EXPECT_EQ(r.out.substr(r.out.size() - 3), "X\r\n");

  // Keys alone cannot make it grow: every refused level waits for RETURN.
  std::string flood;
  for (int i = 0; i < 500; ++i) flood += "M\r";
  r = b.Run(Shell({"CN", "HY"}, flood));
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_FALSE(r.timedOut);
}

TEST(MenuFaults, EndOfInputAtAnyPromptEndsTheShell) {
  Board b;
  std::vector<std::string> text;
  for (int i = 0; i < 30; ++i) text.push_back("line");
  b.WriteText("LONG.TXT", text);
  WriteStartMenu(b, {"S;L;Long;LONG.TXT", "S;M;Missing;NONE.TXT", "X;Q;Quit"});
  // The menu prompt in both modes, the More prompt, the RETURN prompt and a
  // system error's notify line.
  const std::pair<std::vector<std::string>, std::string> runs[] = {
      {{"CN"}, ""}, {{"CN"}, "L"}, {{"CN", "HY"}, ""}, {{"CN", "HY"}, "L"},
      {{"CN", "HY"}, "LY"}, {{"CN", "HY"}, "M"}, {{"AY", "HY"}, "LY"},
  };
  // The checks look only at how the run ends: a shell that kept waiting for a key after the end of
  // input would show up as timed out.
  for (const auto& [args, input] : runs) {
    auto r = b.Run(Shell(args, input));
    EXPECT_EQ(r.exitCode, 0) << input;
    EXPECT_FALSE(r.timedOut) << input;
  }
}

TEST(MenuFaults, CtrlCStopsTheListing) {
  Board b;
  std::vector<std::string> text;
  for (int i = 0; i < 10; ++i) text.push_back("line");
  b.WriteText("TEN.TXT", text);
  WriteStartMenu(b, {"S;T;Ten;TEN.TXT", "X;Q;Quit"});
  // The Ctrl-C is already waiting in the input when the listing starts, so one of the ten lines is
  // shown, complete, before the RETURN prompt. The "\r" answers that prompt and Q leaves the menu.
  auto r = b.Run(Shell({"CN", "HY"}, "T\x03\rQ"));
  std::string screen = PlainScreen({Line("T", "Ten"), Line("Q", "Quit")});
  EXPECT_EQ(r.out, screen + "T\r\n\f\nline\r\nPress: [RETURN]..\r\n\r\n" + screen + "Q\r\n");
}

}  // namespace
