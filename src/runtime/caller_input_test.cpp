#include "runtime/caller_input.h"

#include <filesystem>
#include <fstream>

#include "harness/board.h"
#include "runtime/scripted_terminal_test.h"

namespace qov::runtime {
namespace {

class CallerInputTest : public RuntimeTest {};

TEST_F(CallerInputTest, ReadLineKeepsToItsSize) {
  term.Keys("AB\r");
  EXPECT_EQ(ReadLine(1), "A");
  EXPECT_EQ(term.Take(), "A");
}

TEST_F(CallerInputTest, ReadLineRubsOutAndIgnoresControls) {
  // BS on an empty line writes nothing; an extended key (0, 72) and other
  // control characters, Ctrl-C included, are ignored.
  term.Keys(std::string("\bab\b", 4));
  term.keys.push_back(0);
  term.keys.push_back(72);
  term.Keys("\x03\x1b\tc\r");
  EXPECT_EQ(ReadLine(10), "ac");
  EXPECT_EQ(term.Take(), "ab\b \bc");
}

TEST_F(CallerInputTest, AskMoreDoorForm) {
  // RETURN goes on: the prompt of 15 characters is cleared by CR, 16 blanks, CR.
  term.Keys("x\r");
  EXPECT_EQ(AskMore(kDefaultMorePrompt), MoreAnswer::GoOn);
  EXPECT_EQ(term.Take(), "More? Y/N \r" + std::string(16, ' ') + "\r");
  // The stop key leaves the prompt and writes two line ends.
  term.Keys("n");
  EXPECT_EQ(AskMore(kDefaultMorePrompt), MoreAnswer::Stop);
  EXPECT_EQ(term.Take(), "More? Y/N \r\n\r\n");
}

TEST_F(CallerInputTest, AskMoreRestoresTheColourInColourMode) {
  ColourOutput& out = Colour();
  out.colourMode = true;
  WriteCoded("^C1^C5^C33^C44");
  term.Take();
  term.Keys("y");
  EXPECT_EQ(AskMore("^C5Go?"), MoreAnswer::GoOn);
  // A prompt with its own colour code gets no "^X8" in front.
  EXPECT_EQ(term.Take(), "\x1b[0m\x1b[5mGo? \x1b[0m\x1b[1;5;33;44m\r       \r");
  EXPECT_EQ(out.currentColour, (CurrentColour{"33", "44", "1", "5"}));

  // The menu shell's form: an empty first parameter, blink only when set.
  out.currentColour = {"36", "40", "1", ""};
  term.Keys("n");
  EXPECT_EQ(AskMore("More", 'Y', 'N', kShellMore), MoreAnswer::Stop);
  EXPECT_EQ(term.Take(), "\x1b[0m\x1b[0m\x1b[36mMore \x1b[0m\x1b[;1;36;40m\r     \r");
}

TEST_F(CallerInputTest, AskMoreConverterFormClearsOnStop) {
  term.Keys("N");
  EXPECT_EQ(AskMore(kDefaultMorePrompt, 'Y', 'N', kConverterMore), MoreAnswer::Stop);
  EXPECT_EQ(term.Take(), "More? Y/N \r" + std::string(16, ' ') + "\r");
}

TEST_F(CallerInputTest, ReadCommandHotKeys) {
  CommandPrompt p{.prompt = "Cmd:", .commands = "S!?Q", .hotKeyMode = true};
  term.Keys("xs");
  EXPECT_EQ(ReadCommand(p), 'S');
  EXPECT_EQ(term.Take(), "\r\n Cmd: S\r\n");
  // Help without a help file, then the prompt again without its line end.
  term.Keys("?q");
  EXPECT_EQ(ReadCommand(p), 'Q');
  EXPECT_EQ(term.Take(), "\r\n Cmd: ?\r\n\r\nNo Help Available.\r\n Cmd: Q");
}

TEST_F(CallerInputTest, ReadCommandLineMode) {
  Colour().colourMode = true;
  CommandPrompt p{.prompt = "Cmd:", .commands = "SLQ", .lead = "^C0"};
  // RETURN alone is read again silently; a wrong key is rubbed out.
  term.Keys("\rx\rl\r");
  EXPECT_EQ(ReadCommand(p), 'L');
  EXPECT_EQ(term.Take(), "\r\n\x1b[0mCmd: \x1b[0mx\b \bl");
  term.Keys("q\r");
  EXPECT_EQ(ReadCommand(p), 'Q');
  EXPECT_EQ(term.Take(), "\r\n\x1b[0mCmd: \x1b[0mq\x1b[0m");
}

TEST_F(CallerInputTest, AskYesNoInLineMode) {
  term.Keys("\rx\ry\r");
  EXPECT_TRUE(AskYesNo("CD?", false));
  // A blank and the rub-out for the empty answer, then "x" rubbed out.
  EXPECT_EQ(term.Take(), "CD?  \b \bx\b \by\r\n");
  term.Keys("\rn\r");
  EXPECT_FALSE(AskYesNo("CD?", false));
  EXPECT_EQ(term.Take(), "CD?  \b \bn\r\n");
  term.Keys("qN");
  EXPECT_FALSE(AskYesNo("CD?", true));
  EXPECT_EQ(term.Take(), "CD? N\r\n");
}

TEST_F(CallerInputTest, ShownDefaultTakesReturnAsYes) {
  term.Keys("q\r");
  EXPECT_TRUE(AskYesNoShownDefault());
  EXPECT_EQ(term.Take(), "\b \bY\r\n");
  term.Keys("\x03n");
  EXPECT_FALSE(AskYesNoShownDefault());
  EXPECT_TRUE(BreakFlag());
  EXPECT_EQ(term.Take(), "\b \bN\r\n");
}

TEST_F(CallerInputTest, WaitReturnIgnoresOtherKeys) {
  term.Keys("ab\r");
  WaitReturn("Press");
  EXPECT_EQ(term.Take(), "Press\r\n");
  EXPECT_TRUE(term.keys.empty());
}

class ShowFileTest : public CallerInputTest {
 protected:
  void Lines(int n, bool lastLineEnd = true) {
    std::ofstream f(path_, std::ios::binary);
    for (int i = 1; i <= n; ++i) f << "L" << i << (i < n || lastLineEnd ? "\r\n" : "");
  }
  static std::string Shown(int from, int to) {
    std::string s;
    for (int i = from; i <= to; ++i) s += "L" + std::to_string(i) + "\r\n";
    return s;
  }
  test::Board board_;
  std::string path_ = board_.Path("SHOW.TXT");
};

const std::string kMoreGoOn = "More? Y/N \r" + std::string(16, ' ') + "\r";

TEST_F(ShowFileTest, TwentyLinesShowTheMorePromptOnce) {
  Lines(20);
  term.Keys("y");
  EXPECT_EQ(ShowFile(path_), ShowResult::Shown);
  EXPECT_EQ(term.Take(), Shown(1, 20) + kMoreGoOn);
}

TEST_F(ShowFileTest, StopKeyEndsTheShowing) {
  Lines(45);
  term.Keys("\rn");
  EXPECT_EQ(ShowFile(path_, {.before = "^C0", .after = "[end]"}), ShowResult::Stopped);
  EXPECT_EQ(term.Take(), Shown(1, 20) + kMoreGoOn + Shown(21, 40) + "More? Y/N \r\n\r\n[end]");
}

TEST_F(ShowFileTest, CtrlCEndsTheShowingAfterTheCurrentLine) {
  Lines(5);
  term.breakAtCheck = 1;
  EXPECT_EQ(ShowFile(path_), ShowResult::Shown);
  EXPECT_EQ(term.Take(), Shown(1, 2));
  EXPECT_TRUE(BreakFlag());
}

TEST_F(ShowFileTest, WithoutPagingAndWithoutFinalLineEnd) {
  Lines(25, false);
  ShowResult seen = ShowResult::Missing;
  ShowFile(path_, {.paging = false, .finish = [&](ShowResult r) { seen = r; }});
  EXPECT_EQ(seen, ShowResult::Shown);
  EXPECT_EQ(term.Take(), Shown(1, 25));
  Lines(0);
  EXPECT_EQ(ShowFile(path_), ShowResult::Shown);
  EXPECT_EQ(term.Take(), "");
  std::filesystem::remove(path_);
  EXPECT_EQ(ShowFile(path_), ShowResult::Missing);
}

}  // namespace
}  // namespace qov::runtime
