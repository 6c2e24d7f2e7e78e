// QOVENTR3 end to end: the menu screen, the choice of an entry, text files,
// sub-menus and leaving.
#include <gtest/gtest.h>

#include "menu_board.h"

using namespace qov::test;
using namespace qov::test::menu;

namespace {

TEST(MenuScreen, ColourScreenWithTheDefaultTemplate) {
  Board b;
  WriteStartMenu(b, {"S;A;Files;F.TXT", "D;1;^C1Door;X.EXE", "X;q;Goodbye"});
  auto r = b.Run(Shell({"AY"}, "Q\r"));
  EXPECT_EQ(r.exitCode, 0);
  std::string tab(8, ' ');
  std::string screen =
      kReset + kEsc + "2J" + kReset + "QOVENTR3 v3.57\r\n\r\n" +                  // banner
      "\n\r" + kEsc + "2J" + kReset +                                             // ^J^M^L^C0
      // The default title has no "^C", so "^X3" goes before its own "^X3".
      kReset + Sgr("32") + kReset + Sgr("32") + tab + "Menu Options\r\n\r\n" +
      kReset + "A" + kReset + " - " + kReset + kReset + Sgr("36") + "Files\r\n" +  // ^X1 text
      // The digit key stays on the screen after the template's "^C0".
      kReset + "1" + kReset + " - " + kReset + Sgr("1") + "Door\r\n" +
      kReset + "Q" + kReset + " - " + kReset + kReset + Sgr("36") + "Goodbye\r\n" +
      "\r\n" + kReset + kReset + Sgr("32") + tab + "Select: " + kReset + " " + kReset;
  // Line mode echoes the key; "X" leaves and the last thing sent is a reset.
  EXPECT_EQ(r.out, screen + "Q" + kReset + "\r\n" + kReset);
}

TEST(MenuScreen, TemplateFromTheHostDirectory) {
  Board b;
  b.WriteText("VERTICAL.MNU", {"^X6(^X07*^X6)"});
  WriteStartMenu(b, {"HEAD:^C3Top", "PROMPT:Pick:", "S;A;Files;F.TXT", "X;2;Quit"});
  auto plain = b.Run(Shell({"CN"}, "2\r"));
  std::string expect = kPlainClear + "Top\r\n\r\n" + Line("(A)", "Files") + Line("(2)", "Quit") +
                       "\r\nPick: 2\r\n";
  EXPECT_EQ(plain.out, expect);

  auto colour = b.Run(Shell({"CN", "AY"}, "2\r"));
  // "^X07" already has its two digits; the key after it is plain text.
  std::string keyColumn = kReset + kReset + Sgr("1;36") + "(" + kReset + Sgr("1;33") + "2" +
                          kReset + Sgr("1;36") + ")";
  EXPECT_NE(colour.out.find(keyColumn + kReset + " - "), std::string::npos) << colour.out;
}

TEST(MenuScreen, OnlyTheStartMenuSetsTheTemplate) {
  Board b;
  b.WriteText("VERTICAL.MNU", {"<*>"});
  // A VERT line after HOSTMAIN wins over the file; in a sub-menu neither
  // VERT nor HOSTMAIN changes the template.
  WriteStartMenu(b, {"VERT:[*]", "M;S;Sub;SUB.MNU", "X;Q;Quit"});
  b.WriteText("SUB.MNU", {"HOSTMAIN:" + b.dir(), "VERT:{*}", "X;X;Up"});
  auto r = b.Run(Shell({"CN", "HY"}, "SXQ"));
  EXPECT_EQ(r.out, PlainScreen({Line("[S]", "Sub"), Line("[Q]", "Quit")}) + "S\r\n" +
                       PlainScreen({Line("[X]", "Up")}) + "X\r\n" +
                       PlainScreen({Line("[S]", "Sub"), Line("[Q]", "Quit")}) + "Q\r\n");
}

TEST(MenuScreen, HiddenAndMarkedEntries) {
  Board b;
  b.WriteText("SUBSYSOP.LST", {"MARY JONES", "JOHN SMITH"});
  b.WriteText("OLD.TXT", {"x"});
  b.WriteText("NEW.TXT", {"x"});
  b.SetStamp("OLD.TXT", 1991, 5, 11, 23, 59);
  b.SetStamp("NEW.TXT", 1991, 5, 12, 0, 1);
  WriteStartMenu(b, {"S;A;Normal;F.TXT", "S;B;New users;F.TXT;O", "S;C;First read;F.TXT;f",
                     "S;D;Sysop;F.TXT;S", "S;E;Old;OLD.TXT;U", "S;F;Updated;NEW.TXT;U",
                     "X;Q;Quit"});
  std::string nw = " * NEW *", please = " * PLEASE READ *";
  struct Row {
    std::vector<std::string> args;
    std::vector<std::string> lines;
    std::string input, echo;
  };
  const Row rows[] = {
      // The hidden entry's key is not accepted.
      {{"CN", "FJOHN", "LSMITH", "VKM3", "D12-05-91"},
       {Line("A", "Normal"), Line("C", "First read"), Line("D", "Sysop"), Line("E", "Old"),
        Line("F", "Updated", nw), Line("Q", "Quit")},
       "B\rQ\r", "B\b \bQ\r\n"},
      {{"CN", "FJOHN", "LSMITH", "NY", "VKD3", "D12-05-91"},  // standard host edition
       {Line("A", "Normal"), Line("B", "New users", please), Line("C", "First read", please),
        Line("E", "Old"), Line("F", "Updated"), Line("Q", "Quit")},
       "Q\r", "Q\r\n"},
      // A caller called "* *" is no sub-sysop: his stars match only stars.
      // Without a last-call date every file counts as updated.
      {{"CN", "F*", "L*", "VKM3"},
       {Line("A", "Normal"), Line("C", "First read"), Line("E", "Old", nw),
        Line("F", "Updated", nw), Line("Q", "Quit")},
       "D\rQ\r", "D\b \bQ\r\n"},
  };
  for (const Row& row : rows) {
    auto r = b.Run(Shell(row.args, row.input));
    EXPECT_EQ(r.out, PlainScreen(row.lines) + row.echo) << row.args[1];
  }
}

TEST(MenuKeys, LineModeRubsOutWhatNoEntryTakes) {
  Board b;
  WriteStartMenu(b, {"S;A;Files;F.TXT", "D; ;Blank key;X.EXE", "X;q;Quit"});
  // A wrong key, a blank (the blank key can never be chosen), RETURN alone, an
  // arrow key, then a backspace over "A" and a lower-case "q".
  auto r = b.Run(Shell({"CN"}, "Z\r \r\r\x1b[AA\bq\r"));
  EXPECT_EQ(r.out, PlainScreen({Line("A", "Files"), Line(" ", "Blank key"), Line("Q", "Quit")}) +
                       "Z\b \b \b \b \b \bA\b \bq\r\n");
}

TEST(MenuKeys, HotKeysIgnoreWhatNoEntryTakes) {
  Board b;
  WriteStartMenu(b, {"S;A;Files;F.TXT", "X;q;Quit"});
  // PgDn's scan code is the letter Q: arrow and page keys are skipped whole.
  auto r = b.Run(Shell({"CN", "HY"}, "z \r\x1b[6~q"));
  EXPECT_EQ(r.out, PlainScreen({Line("A", "Files"), Line("Q", "Quit")}) + "Q\r\n");
}

TEST(MenuKeys, FirstShownEntryOfAKeyIsChosen) {
  Board b;
  b.WriteText("ONE.TXT", {"one"});
  b.WriteText("TWO.TXT", {"two"});
  WriteStartMenu(b, {"S;A;Hidden;ONE.TXT;O", "S;A;Two;TWO.TXT", "S;A;Three;ONE.TXT", "X;Q;Q"});
  auto r = b.Run(Shell({"CN", "HY"}, "a\rQ"));
  EXPECT_NE(r.out.find("A\r\n\f\ntwo\r\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("one\r\n"), std::string::npos);
}

std::string Lines(int from, int to) {
  std::string out;
  for (int i = from; i <= to; ++i) out += "Line " + std::to_string(i) + "\r\n";
  return out;
}

TEST(ShowEntry, PagesOfTwentyLines) {
  Board b;
  std::vector<std::string> text;
  for (int i = 1; i <= 45; ++i) text.push_back("Line " + std::to_string(i));
  b.WriteText("NEWS.TXT", text);
  WriteStartMenu(b, {"S;N;News;NEWS.TXT", "X;Q;Quit"});
  std::string screen = PlainScreen({Line("N", "News"), Line("Q", "Quit")});
  // The More prompt is cleared after every answer: CR, 16 blanks, CR.
  std::string more = "More? Y/N \r" + std::string(16, ' ') + "\r";

  // Y and RETURN go on; the RETURN prompt waits for RETURN only.
  auto r = b.Run(Shell({"CN", "HY"}, "Ny\rx\rQ"));
  EXPECT_EQ(r.out, screen + "N\r\n" + "\f\n" + Lines(1, 20) + more + Lines(21, 40) + more +
                       Lines(41, 45) + "Press: [RETURN]..\r\n\r\n" + screen + "Q\r\n");

  // N after the first page: one line end and straight back to the menu.
  r = b.Run(Shell({"CN", "HY"}, "NnQ"));
  EXPECT_EQ(r.out, screen + "N\r\n" + "\f\n" + Lines(1, 20) + more + "\r\n" + screen + "Q\r\n");
}

TEST(ShowEntry, MissingFileIsReported) {
  Board b;
  WriteStartMenu(b, {"S;N;News;news.txt", "X;Q;Quit"});
  auto r = b.Run(Shell({"CN", "HY"}, "Nx\rQ"));
  std::string screen = PlainScreen({Line("N", "News"), Line("Q", "Quit")});
  EXPECT_EQ(r.out, screen + "N\r\n\f\n\r\nSYSTEM ERROR: Unable to find NEWS.TXT\r\n"
                            "Please notify Sysop. Press Return to continue.\r\n" +
                       screen + "Q\r\n");
  EXPECT_NE(b.Read("SYSTEM.ERR").find("Unable to find NEWS.TXT\r\n"), std::string::npos);
}

TEST(SubMenus, BackUnwindsToTheStartMenuReadAgain) {
  Board b;
  WriteStartMenu(b, {"M;1;One;ONE.MNU", "X;Q;Quit"});
  b.WriteText("ONE.MNU", {"HEAD:One", "M;2;Two;TWO.MNU", "X;X;Up"});
  // The door rewrites the start menu; it is read again when control is back.
  b.WriteScript("edit.sh", "printf 'HOSTMAIN:%s\\r\\nHEAD:Edited\\r\\nX;Q;Quit\\r\\n' \"$PWD\" "
                           "> QOVENTR3.MNU\n");
  b.WriteText("TWO.MNU", {"HEAD:Two", "D;E;Edit;edit.sh", "B;B;Top"});
  auto r = b.Run(Shell({"CN", "HY"}, "12EBQ"));
  std::string one = PlainScreen({Line("2", "Two"), Line("X", "Up")}, "One");
  std::string two = PlainScreen({Line("E", "Edit"), Line("B", "Top")}, "Two");
  EXPECT_EQ(r.out, PlainScreen({Line("1", "One"), Line("Q", "Quit")}) + "1\r\n" + one + "2\r\n" +
                       two + "E\r\n" + kPlainClear + "\r\n" + two + "B\r\n" +
                       PlainScreen({Line("Q", "Quit")}, "Edited") + "Q\r\n");
  EXPECT_EQ(r.exitCode, 0);
}

TEST(SubMenus, ExitLeavesOneLevelAndBackLeavesTheStartMenu) {
  Board b;
  WriteStartMenu(b, {"M;1;One;ONE.MNU", "B;B;Bye"});
  // "B" is enough to leave the start menu, but the start menu needs an "X".
  b.WriteText("ONE.MNU", {"X;X;Up"});
  auto r = b.Run(Shell({"CN", "HY"}, "1XB"));
  EXPECT_NE(r.out.find("One entry must be an 'X' type."), std::string::npos);

  WriteStartMenu(b, {"M;1;One;ONE.MNU", "B;B;Bye", "X;Q;Quit"});
  r = b.Run(Shell({"CN", "HY"}, "1XB"));
  std::string top = PlainScreen({Line("1", "One"), Line("B", "Bye"), Line("Q", "Quit")});
  EXPECT_EQ(r.out, top + "1\r\n" + PlainScreen({Line("X", "Up")}) + "X\r\n" + top + "B\r\n");
}

TEST(Start, BannerOffAndCommandLineErrors) {
  Board b;
  WriteStartMenu(b, {"X;Q;Quit"});
  EXPECT_EQ(b.Run(Shell({"FJOHN"}, "Q\r")).out,
            kPlainBanner + PlainScreen({Line("Q", "Quit")}) + "Q\r\n");
  struct Row {
    std::vector<std::string> args;
    std::string out;
  };
  const Row rows[] = {
      {{}, "Invalid command line.\r\n\r\n"},
      {{","}, "Invalid command line.\r\n\r\n"},
      {{"FJOHN", "X"}, "Invalid command line parameter specified.\r\n\r\n"},
  };
  for (const Row& row : rows) {
    auto r = b.Run(Shell(row.args, "Q\r"));
    EXPECT_EQ(r.out, row.out);
    EXPECT_EQ(r.exitCode, 0);
  }
  EXPECT_FALSE(b.Exists("SYSTEM.ERR"));
}

}  // namespace
