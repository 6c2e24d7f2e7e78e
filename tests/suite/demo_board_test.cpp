// What the demo board's setup leaves for its callers: the bulletins read
// right through the caller's own renderer, and the viewer's master lists,
// which every caller may read, hold no members-only area.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <sstream>
#include <string>

#include "harness/board.h"

using namespace qov::test;

namespace {

class DemoBoard : public ::testing::Test {
 protected:
  void SetUp() override {
    RunSpec spec;
    spec.program = "/bin/sh";
    spec.args = {QOV_SOURCE_DIR "/tools/demo.sh", QOV_BUILD_DIR, "--setup-only"};
    spec.env = {{"QOV_DEMO_DIR", scratch.Path("demo")}};
    spec.timeoutMs = 60000;
    RunResult r = scratch.Run(spec);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  }
  Board scratch;
};

TEST_F(DemoBoard, LastCallerBulletinShowsItsNumbersWhole) {
  RunSpec spec;
  spec.program = "qovatyp3";
  spec.args = {"LASTCALL.TXT", scratch.Path("demo/BBS"), "CN"};
  spec.cwd = "demo/BBS/TEXT";
  spec.input = "\r";
  RunResult r = scratch.Run(spec);
  for (const char* text : {"The last caller was ANNA BELL, who logged on\r\nat 11:15 ",
                           " and stayed for 24 minutes.\r\n", "Our caller number 1233.\r\n"}) {
    EXPECT_NE(r.out.find(text), std::string::npos) << text << "\n" << r.out;
  }
}

TEST_F(DemoBoard, MasterListsHoldOnlyTheOpenAreas) {
  // Games needs level 7 and the sysops' shelf its members: neither list shows them.
  for (const char* list : {"ALLFILES.TXT", "NEWFILES.TXT"}) {
    std::string text = scratch.Read(std::string("demo/BBS/TEXT/") + list);
    EXPECT_FALSE(text.empty()) << list;
    for (const char* closed : {"NODELIST", "BBSKIT", "sysops' shelf", "BLOCKS", "Games"}) {
      EXPECT_EQ(text.find(closed), std::string::npos) << list << " shows " << closed;
    }
  }
  std::string all = scratch.Read("demo/BBS/TEXT/ALLFILES.TXT");
  for (const char* open : {"^X3Utilities and archivers^C0\r\n", "TERMINAL.ZIP", "ARCHIVER.ZIP"}) {
    EXPECT_NE(all.find(open), std::string::npos) << open;
  }
  std::string fresh = scratch.Read("demo/BBS/TEXT/NEWFILES.TXT");
  EXPECT_NE(fresh.find("TERMINAL.ZIP"), std::string::npos);
  EXPECT_EQ(fresh.find("ARCHIVER.ZIP"), std::string::npos);
}

// Every file the demo board's settings and menus name is there, found
// through its drive mapping as the programs find them.
TEST_F(DemoBoard, ChecksClean) {
  scratch.WriteText("demo/BBS/QOVNODE.CNF", {"HOSTMAIN: C:\\BBS", "BOARD: C:\\BBS",
                                             "LOGDIR: C:\\BBS\\LOGS", "VERSION: KM3"});
  RunSpec spec;
  spec.program = "qovboard";
  spec.args = {"check", scratch.Path("demo/BBS")};
  spec.env = {{"QOV_DRIVES", "C=" + scratch.Path("demo")}};
  RunResult r = scratch.Run(spec);
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_NE(r.out.find("is whole"), std::string::npos) << r.out;
}

// New mail comes before all messages in the sysop menu: reading a message
// marks it received, so the other order would find no new mail.
TEST_F(DemoBoard, NewMailComesBeforeAllMessages) {
  std::string menu = scratch.Read("demo/BBS/SYSOP.MNU");
  std::size_t newMail = menu.find("D;W;Message base, new mail only;");
  std::size_t all = menu.find("D;M;Message base, all messages;");
  ASSERT_NE(newMail, std::string::npos);
  ASSERT_NE(all, std::string::npos);
  EXPECT_LT(newMail, all);
}

// The message door from the main menu's entry: John has mail, reads it,
// answers it and writes to everybody; Mary, on another node, reads the
// post; both are in the base the sysop's tool keeps.
TEST_F(DemoBoard, CallersReadAnswerAndPostMessages) {
  auto door = [&](const std::string& first, const std::string& last, const std::string& keys) {
    RunSpec spec;
    spec.program = "qovread3";
    spec.args = {"F" + first, "L" + last};
    spec.cwd = "demo/BBS/DOORS";
    spec.env = {{"QOV_DRIVES", "C=" + scratch.Path("demo")}};
    spec.input = keys;
    RunResult r = scratch.Run(spec);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    return r.out;
  };
  std::string menu = scratch.Read("demo/BBS/QOVENTR3.MNU");
  EXPECT_NE(menu.find("D;R;Read and write messages;DOORS\\QOVREAD3.EXE "), std::string::npos);
  std::string john = door("JOHN", "SMITH",
                          "\r\r\rR\rN\rSee you at eight.\r/\rS\r"
                          "W\rALL\rHarbour party\rAll welcome on Friday.\r/\rS\rQ\r");
  EXPECT_NE(john.find("You have 2 new messages to you"), std::string::npos) << john;
  EXPECT_NE(john.find("fancy a game of chess tonight?"), std::string::npos) << john;
  EXPECT_EQ(john.find("SYSTEM ERROR"), std::string::npos) << john;
  std::string mary = door("MARY", "JONES", "\r\r\r\r\r\rQ\r");
  EXPECT_NE(mary.find("All welcome on Friday."), std::string::npos) << mary;
  EXPECT_NE(mary.find("See you at eight."), std::string::npos) << mary;
  std::string index = scratch.Read("demo/BBS/MAIL/GENERAL/MESSAGE.IDX");
  ASSERT_EQ(index.size(), 6u * 142);
  EXPECT_EQ(index[2 * 142 + 136], 1) << "the chess message is received";
  EXPECT_EQ(index.substr(4 * 142 + 53, 10), std::string("PETER PAN\0", 10));
  EXPECT_EQ(index.substr(5 * 142 + 94, 14), std::string("Harbour party\0", 14));
}

// The transfer door logs into the board's one HOST.LOG, beside the calls
// the front door logs there and the last-caller bulletin reads.
TEST_F(DemoBoard, TransfersAreLoggedBesideTheCalls) {
  RunSpec spec;
  spec.program = "qovxfer3";
  spec.args = {"FJOHN", "LSMITH", "HY"};
  spec.cwd = "demo/BBS/DOORS";
  spec.env = {{"QOV_DRIVES", "C=" + scratch.Path("demo")}};
  spec.input = "DCHESS.ZIP\rQ";
  RunResult r = scratch.Run(spec);
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_NE(r.out.find("Your access level is too low"), std::string::npos) << r.out;
  EXPECT_NE(scratch.Read("demo/BBS/LOGS/HOST.LOG").find("download  CHESS.ZIP  0 bytes  refused  by JOHN SMITH"),
            std::string::npos);
  EXPECT_FALSE(scratch.Exists("demo/BBS/HOST.LOG"));
}

}  // namespace

namespace {

// The board put online publishes no password of an account that may reach
// the sysop menu: those get random ones, kept only in a private file; the
// plain callers keep the ones the demo names.
TEST(DemoBoardOnline, SysopsGetPasswordsOfTheirOwn) {
  Board b;
  RunSpec spec;
  spec.program = QOV_BUILD_DIR "/demo-bin/make_demo_board";
  spec.args = {b.Path("demo"), "--sysop-passwords", b.Path("sysops.txt")};
  RunResult r = b.Run(spec);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  struct stat st {};
  ASSERT_EQ(stat(b.Path("sysops.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::string kept = b.Read("sysops.txt");

  std::map<std::string, std::string> passwords;
  std::string users = b.Read("demo/BBS/USER.HST");
  for (std::size_t at = 0; at + 73 <= users.size(); at += 73) {
    std::string name = users.substr(at, 41), password = users.substr(at + 41, 17);
    passwords[name.substr(0, name.find('\0'))] = password.substr(0, password.find('\0'));
  }
  std::istringstream sysops(b.Read("demo/BBS/SUBSYSOP.LST"));
  std::string name;
  int seen = 0;
  while (std::getline(sysops, name)) {
    if (!name.empty() && name.back() == '\r') name.pop_back();
    if (name.empty()) continue;
    ++seen;
    SCOPED_TRACE(name);
    const std::string& password = passwords[name];
    EXPECT_GE(password.size(), 10u);
    EXPECT_NE(kept.find(name + "  " + password + "\n"), std::string::npos) << kept;
    EXPECT_EQ(b.Read("demo/BBS/SYSOP/QOVMESS3.CNF").find(password), std::string::npos);
  }
  EXPECT_GT(seen, 0);
  EXPECT_EQ(passwords["MARY JONES"], "FERRY");

  // A second board gets other passwords.
  spec.args = {b.Path("again"), "--sysop-passwords", b.Path("again.txt")};
  ASSERT_EQ(b.Run(spec).exitCode, 0);
  EXPECT_NE(b.Read("again.txt"), kept);
}

}  // namespace
