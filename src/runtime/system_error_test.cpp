/*
 * Checks the format of a log line on its own, then runs SystemError against a scripted terminal
 * and a log in the test board's directory. Keys are queued before each SystemError call, because
 * it waits for RETURN before it comes back. The tests then compare the text taken from the
 * terminal with the expected screen and look at SYSTEM.ERR on disk.
 */
#include "runtime/system_error.h"

#include <filesystem>
#include <fstream>

#include "harness/board.h"
#include "runtime/scripted_terminal_test.h"

namespace qov::runtime {
namespace {

namespace fs = std::filesystem;

TEST(SystemErrorLineTest, TwoBlanksBeforeTheObject) {
  // The text ends in a blank and SystemErrorLine puts its own before the object, hence two.
  EXPECT_EQ(SystemErrorLine("QOVFIND3", "05-03-90", "Unable to find ", "user.hst"),
            "QOVFIND3 05-03-90 Unable to find  USER.HST\r\n");
  // With an empty object the separating blank still stands before the CR LF.
  EXPECT_EQ(SystemErrorLine("QOVATYP3", "31-05-26", "Invalid command line parameter.", ""),
            "QOVATYP3 31-05-26 Invalid command line parameter. \r\n");
}

TEST(SystemErrorLineTest, DateHasTwoDigitsEach) {
  std::string date = FormatDate();
  // ASSERT stops the test here, since the next checks index into the string.
  ASSERT_EQ(date.size(), 8u);
  EXPECT_EQ(date[2], '-');
  EXPECT_EQ(date[5], '-');
}

class SystemErrorTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    // The slash is needed: SystemError joins the directory and "SYSTEM.ERR" without adding a
    // separator.
    SetErrorLogDirectory(dir_.string() + "/");
  }
  std::string Log() {
    // Binary mode keeps the CR LF as written; a missing file reads as an empty string.
    std::ifstream f(dir_ / "SYSTEM.ERR", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  // Must stay above dir_, whose initialiser calls it: members are built in the order they are
  // declared.
  test::Board board_;
  fs::path dir_ = board_.dir();
};

TEST_F(SystemErrorTest, ShowsWaitsAndAppends) {
  SetSystemErrorStyle({"QOVVIEW3", "^X1", "", ""});
  Colour().colourMode = true;
  // "a" and "b" are read and ignored by the wait; only the RETURN ends it.
  term.Keys("ab\r");
  SystemError("Unable to find ", "list.txt", false);
  EXPECT_EQ(term.Take(),
            "\r\n\x1b[0m\x1b[36mSYSTEM ERROR: Unable to find  LIST.TXT\r\n"
            "\x1b[0m\x1b[36mPlease notify Sysop. Press Return to continue.\r\n");
  EXPECT_TRUE(term.keys.empty());
  std::string first = "QOVVIEW3 " + FormatDate() + " Unable to find  LIST.TXT\r\n";
  EXPECT_EQ(Log(), first);
  term.Keys("\r");
  SystemError("Unable to find ", "b", false);
  EXPECT_EQ(Log(), first + "QOVVIEW3 " + FormatDate() + " Unable to find  B\r\n");
}

// A command line holding a caller's name is shown as he typed it: no code
// in it ends the program, waits, paces or clears the screen.
TEST_F(SystemErrorTest, TheObjectNeverActsAsCodes) {
  SetSystemErrorStyle({"QOVENTR3", "^X1", "", "^C0"});
  Colour().colourMode = true;
  const char* objects[] = {"DOORS\\^ZED.EXE", "DOOR.EXE ^P^D99", "DOOR.EXE ^L^C31^X2^G^A^T", "^"};
  for (const char* object : objects) {
    term.Keys("\r");
    SystemError("Unable to run", object, false);
    std::string shown = term.Take();
    EXPECT_NE(shown.find("SYSTEM ERROR: Unable to run " + std::string(object) + "\r\n"),
              std::string::npos)
        << shown;
    EXPECT_FALSE(term.ended) << object;
    EXPECT_TRUE(term.sleeps.empty()) << object;
    EXPECT_TRUE(term.keys.empty()) << object;
  }
  EXPECT_NE(Log().find("QOVENTR3 " + FormatDate() + " Unable to run DOORS\\^ZED.EXE\r\n"),
            std::string::npos);
}

TEST_F(SystemErrorTest, BeforeLoggingOnlyTheFirstLine) {
  SetSystemErrorStyle({"QOVATYP3", "^X1", "^C0", ""});
  // This skips the notify line and the log, but not the wait, so a RETURN is still queued.
  SetErrorLogging(false);
  term.Keys("\r");
  SystemError("Unable to find ", "news.txt", false);
  EXPECT_EQ(term.Take(), "\r\nSYSTEM ERROR: Unable to find  NEWS.TXT\r\n\r\n");
  EXPECT_FALSE(fs::exists(dir_ / "SYSTEM.ERR"));
}

}  // namespace
}  // namespace qov::runtime
