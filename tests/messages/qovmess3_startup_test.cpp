// QOVMESS3's start: the configuration file, the command line and its
// dates, the banner and the end of the run.
#include "messages/mess_board.h"

namespace qov::test {
namespace {

// Full standard output for a refused date. Standard error gets only its first sentence, behind the
// program name and without the example.
const std::string kDateError =
    "\r\nInvalid date specified. Date should be in format dd/mm/yy\r\n\r\n"
    "Use  /D21/04/89  or /K21-04-89  for example.\r\n";
const std::string kFinished = "Finished with QOVMESS3 V3.56\r\n";

using StartupTest = MessTest;

TEST_F(StartupTest, MissingConfiguration) {
  RunResult r = Mess({}, "");
  EXPECT_EQ(r.out, "Unable to find QOVMESS3.CNF configuration file\r\n\r\n");
  EXPECT_EQ(r.err, "");
  // A missing configuration always shows on standard output; with a purge argument the same
  // sentence must also reach standard error, which stayed empty in the run above.
  r = Mess({"/D01/01/90"}, "Y", 1);
  EXPECT_EQ(r.out, "Unable to find QOVMESS3.CNF configuration file\r\n\r\n");
  EXPECT_EQ(r.err, "qovmess3: Unable to find QOVMESS3.CNF configuration file\n");
}

TEST_F(StartupTest, FormatErrors) {
  const std::string kInvalid = "QOVMESS3 V3.56\r\nInvalid QOVMESS3.CNF format.\r\n\r\n";
  for (const char* cnf : {"HOSTMAIN: X\r\nSYSOP: S\r\nVERSION: 3\r\n",           // no HOSTMESS
                          "HOSTMAIN: X\r\nHOSTMESS: Y\r\nSYSOP: S\r\nCOLOURS: 1\r\nVERSION: 3\r\n",
                          "HOSTMAIN: X\r\nVERSION: KM\r\n"}) {
    board.WriteBytes("QOVMESS3.CNF", cnf);
    EXPECT_EQ(Mess({}, "").out, kInvalid) << cnf;
  }
}

TEST_F(StartupTest, DateErrorsChangeNothing) {
  SingleArea();
  // Dated 1 January 1980 and met with Y answers, so if /d1/13/90 were taken as some day in 1990
  // the purge would change the index.
  Index("", {Msg{.text = 1, .date = 800101}});
  std::string before = board.Read("MESSAGE.IDX");
  // A purge that cannot start fails, and says so where a batch job's
  // output goes.
  for (const char* arg : {"/K32/01/90", "/D21/04", "/d1/13/90", "/Dxx"}) {
    RunResult r = Mess({arg}, "YYYY", 1);
    EXPECT_EQ(r.out, kDateError) << arg;
    EXPECT_EQ(r.err, "qovmess3: Invalid date specified. Date should be in format dd/mm/yy\n");
    EXPECT_EQ(board.Read("MESSAGE.IDX"), before);
  }
}

TEST_F(StartupTest, BannerThenBrowserAndFinish) {
  SingleArea();
  // This test writes no messages, so the single key Y is enough to end the run.
  RunResult r = Mess({}, "Y");
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames[0].Row(0), "QOVMESS3 V3.56");
  EXPECT_EQ(frames[0].Row(2), " Please wait ..");
  EXPECT_EQ(frames.back().Row(0), "Finished with QOVMESS3 V3.56");
  EXPECT_TRUE(frames.back().cursorVisible);
  EXPECT_EQ(r.out, kFinished);
}

TEST_F(StartupTest, StartAreaNumber) {
  MultiArea({"A1", "A2", "A3", "A4;S", "A5"});
  for (int a = 1; a <= 5; ++a) Index("A" + std::to_string(a) + "/", {Msg{}});
  struct Case { const char* arg; int area; };
  // A number past the last area falls back to the last (7 gives 5), 0 gives the first, and 2 is
  // used as it stands.
  for (const Case& c : {Case{"7", 5}, Case{"0", 1}, Case{"2", 2}}) {
    Mess({c.arg}, "Qq\r");
    const ScreenFrame* f = Find(" Message: ");
    ASSERT_TRUE(f) << c.arg;
    // The 27 characters stop just after the one-digit area number, so the rest of the row is not
    // compared.
    EXPECT_EQ(f->Row(0).substr(0, 27), " Message: 1   [1]   (Area " + std::to_string(c.area));
    EXPECT_EQ(f->Row(22).substr(0, 20), "Edit: (K)ill (A)ns  ");
    EXPECT_TRUE(f->Contains("(M)ake")) << c.arg;  // all-messages mode
  }
}

TEST_F(StartupTest, TwoArgumentsStartInNewMailMode) {
  SingleArea();
  Index("", {Msg{.to = "JOHN SMITH"}, Msg{.text = 2}});
  // N steps past the only message shown, the one to the sysop, and Y then quits. The second
  // argument outweighs /A, which alone shows all messages.
  Mess({"/A", "3"}, "NY");
  EXPECT_EQ(Shown(), std::vector<int>{1});
  EXPECT_TRUE(Find("Move: (N)ext (B)ack (Q)uit"));
}

TEST_F(StartupTest, VersionInLowerCaseSelectsMultiArea) {
  board.MakeDir("A");
  board.WriteBytes("MESSAGES.HST", board.Path("A") + ";0;General\r\n");
  // Written by hand for the lower-case km3 and the extra space before it. HOSTMESS is left out,
  // which is an error with a plain 3 but not here.
  board.WriteBytes("QOVMESS3.CNF", "HOSTMAIN: " + board.dir() + "\r\nSYSOP: JOHN SMITH\r\nVERSION:  km3\r\n");
  Index("A/", {Msg{}});
  Mess({"/A"}, "Qq\r");
  EXPECT_TRUE(Find("Area:  1 - General"));
}

}  // namespace
}  // namespace qov::test
