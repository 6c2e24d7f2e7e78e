// The demo board as "make demo" gives it, in a real terminal: tools/demo.sh
// makes the board and starts the shell; a caller searches a file through
// the finder door, reads a bulletin, enters the sysop menu and one of its
// tools, and leaves.
#include <gtest/gtest.h>

#include <string>

#include "harness/board.h"

using namespace qov::test;

namespace {

constexpr int kWaitMs = 15000;  // a slow machine still makes it

class DemoTerminal : public ::testing::Test {
 protected:
  DemoTerminal()
      : tmux(ShellQuote(QOV_SOURCE_DIR "/tools/demo.sh") + " " + ShellQuote(QOV_BUILD_DIR),
             scratch.dir(), 80, 25,
             {{"LC_ALL", "C.UTF-8"}, {"QOV_DEMO_DIR", scratch.Path("demo")}}) {}

  // Waits for a text and hands back the screen that showed it.
  std::string Expect(const std::string& text) {
    bool shown = tmux.WaitFor(text, kWaitMs);
    std::string screen = tmux.Capture();
    EXPECT_TRUE(shown) << "waited for \"" << text << "\"; the screen:\n" << screen;
    return screen;
  }
  static bool Has(const std::string& screen, const std::string& text) {
    return screen.find(text) != std::string::npos;
  }

  Board scratch;
  TmuxSession tmux;
};

TEST_F(DemoTerminal, SearchReadSysopMenuAndLeave) {
  std::string menu = Expect("Your choice:");
  // The menu starts at the top of the cleared screen, in the board's words;
  // the updated news and events are marked for a caller last on 3 days ago.
  EXPECT_EQ(menu.rfind("        The Harbour Demo Board  -  Main menu", 0), 0u) << menu;
  EXPECT_TRUE(Has(menu, "(N) - News of the week * NEW *")) << menu;
  EXPECT_TRUE(Has(menu, "(S) - Sysop menu")) << menu;  // a sub-sysop sees it

  // The finder searches the three compiled lists with the caller's rights.
  tmux.SendText("F");
  Expect("SEARCH: (S)earch, (!), (?), (Q)uit:");
  tmux.SendText("S");
  Expect("Search string :");
  tmux.SendText("block");
  tmux.SendKeys({"Enter"});
  std::string results = Expect("Members only!");
  EXPECT_TRUE(Has(results, "File Area -  1 Utilities and archivers\n No matching entries found."))
      << results;
  EXPECT_TRUE(Has(results, "File Area -  2 Games\n"
                           " Your access level is too low to download from this area!\n"
                           " BLOCKS  .ZIP   44K+ Falling blocks: fit them into rows"))
      << results;
  EXPECT_TRUE(Has(results, "File Area -  3 The sysops' shelf\n Members only!")) << results;
  tmux.SendText("Q");
  Expect("Your choice:");

  // Today's events, as QOVEVNT3 made them from the dates files.
  tmux.SendText("E");
  std::string events = Expect("Press: [RETURN]..");
  EXPECT_TRUE(Has(events, "In 1990 - Anna Bell, our co-sysop")) << events;
  EXPECT_TRUE(Has(events, "          That call lasted three minutes.")) << events;
  EXPECT_FALSE(Has(events, "Not shown")) << events;
  tmux.SendKeys({"Enter"});
  Expect("Your choice:");

  // The sysop menu and its message tool on the two-area message base.
  tmux.SendText("S");
  std::string sysop = Expect("Sysop:");
  EXPECT_TRUE(Has(sysop, "(M) - Message base, all messages")) << sysop;
  tmux.SendText("M");
  std::string message = Expect("Subject: Ferry timetable");
  EXPECT_TRUE(Has(message, "(Area 1)")) << message;
  EXPECT_TRUE(Has(message, "Area:  1 - General chat")) << message;
  tmux.SendText("Q");
  Expect("Change Area");
  tmux.SendText("Q");
  tmux.SendKeys({"Enter"});
  Expect("Sysop:");

  // X back to the main menu, G leaves the shell and the demo.
  tmux.SendText("X");
  Expect("Your choice:");
  tmux.SendText("G");
  std::string end = Expect("'make demo' makes it afresh.");
  EXPECT_TRUE(Has(end, "The board stays in " + scratch.Path("demo"))) << end;
}

}  // namespace
