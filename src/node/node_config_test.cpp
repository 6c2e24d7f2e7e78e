/*
 * Checks ParseNodeConfig on settings texts held in memory, so no file or directory has to exist.
 * One test reads a full text, one pins the values used for settings left out, and one runs a table
 * of refused texts and compares the exact messages.
 */
#include "node/node_config.h"

#include <gtest/gtest.h>

using namespace qov::node;

namespace {

// The lower-case key and the extra blanks before its value must not matter. Directories come back
// with a backslash added, while the shell's path stays as given.
TEST(NodeConfig, ReadsEveryKey) {
  std::string error;
  auto c = ParseNodeConfig(
      "hostmain:   /srv/bbs\r\nUSER: bbs\r\nBOARD: /srv/bbs/menus\r\nLOGDIR: /var/log/bbs\r\nNODEDIR: /run/qov\r\nSHELL: /opt/qoventr3\r\n"
      "NODES: 16\r\nNEWLEVEL: 10\r\nNEWUSERS: N\r\nVERSION: KM3\r\nIDLE: 90S\r\nTIMELIMIT: 60\r\n"
      "WELCOME: C:\\TEXT\\HELLO.TXT\r\nNEWUSER: NEW.TXT\r\nLOGONTIME: 45S\r\nKEEPNODES: 2\r\n",
      &error);
  ASSERT_TRUE(c) << error;
  EXPECT_EQ(c->hostMainDir, "/srv/bbs\\");
  EXPECT_EQ(c->boardDir, "/srv/bbs/menus\\");
  EXPECT_EQ(c->logDir, "/var/log/bbs\\");
  EXPECT_EQ(c->nodeDir, "/run/qov\\");
  EXPECT_EQ(c->shell, "/opt/qoventr3");
  EXPECT_EQ(c->user, "bbs");
  EXPECT_EQ(c->nodes, 16);
  EXPECT_EQ(c->newUserLevel, 10);
  EXPECT_FALSE(c->newUsers);
  EXPECT_EQ(c->hostVersion, "KM3");
  // A plain number counts minutes and an S makes it seconds: 90S stays 90, while the 60 of
  // TIMELIMIT becomes 60 * 60 = 3600.
  EXPECT_EQ(c->idleSeconds, 90);
  EXPECT_EQ(c->timeLimitSeconds, 3600);
  EXPECT_EQ(c->welcomeText, "C:\\TEXT\\HELLO.TXT");
  EXPECT_EQ(c->newUserText, "NEW.TXT");
  EXPECT_EQ(c->logonSeconds, 45);
  EXPECT_EQ(c->keepNodes, 2);
}

TEST(NodeConfig, Defaults) {
  auto c = ParseNodeConfig("HOSTMAIN: C:\\BBS\r\n\r\nNODES: x\r\n", nullptr);
  ASSERT_TRUE(c);  // the empty line hides the bad one
  // Without NODEDIR and LOGDIR both directories are derived from HOSTMAIN; a missing BOARD stays
  // empty.
  EXPECT_EQ(c->nodeDir, "C:\\BBS\\NODES\\");
  EXPECT_EQ(c->boardDir, "");
  EXPECT_EQ(c->logDir, "C:\\BBS\\");
  EXPECT_EQ(c->nodes, 4);
  EXPECT_TRUE(c->newUsers);
  EXPECT_EQ(c->hostVersion, "KD3");
  EXPECT_EQ(c->idleSeconds, 300);
  EXPECT_EQ(c->timeLimitSeconds, 0);
  EXPECT_EQ(c->logonSeconds, 120);
  EXPECT_EQ(c->keepNodes, 0);
}

TEST(NodeConfig, Errors) {
  struct Row {
    std::string text;
    std::string error;
  };
  const Row rows[] = {
      {"BOARD: /srv\r\n", "HOSTMAIN: entry required"},
      {"HOSTMAIN:\r\n", "HOSTMAIN: entry required"},
      {"HOSTMAIN: /a\r\nNODES: 0\r\n", "NODES: needs a number from 1 to 999"},
      {"HOSTMAIN: /a\r\nNODES: 1000\r\n", "NODES: needs a number from 1 to 999"},
      {"HOSTMAIN: /a\r\nNEWLEVEL: -1\r\n", "NEWLEVEL: needs a number from 0 to 255"},
      {"HOSTMAIN: /a\r\nIDLE: 5M\r\n", "IDLE: needs minutes, or seconds with an S"},
      {"HOSTMAIN: /a\r\nVERSION: K D\r\n", "VERSION: needs one to four letters"},
      {"HOSTMAIN: /a\r\nNEWUSERS: maybe\r\n", "NEWUSERS: needs Y or N"},
      {"HOSTMAIN: /a\r\nNODES: 3\r\nKEEPNODES: 3\r\n", "KEEPNODES: must be fewer than NODES:"},
      {"HOSTMAIN: /a\r\nPORT: 23\x1b[2J\r\n", "unknown line \"PORT: 23?[2J\""},
  };
  // The last row also shows that the escape byte 0x1b reaches the message as a question mark.
  for (const Row& r : rows) {
    std::string error;
    EXPECT_FALSE(ParseNodeConfig(r.text, &error)) << r.text;
    EXPECT_EQ(error, r.error) << r.text;
  }
}

}  // namespace
