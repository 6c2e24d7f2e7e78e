// qovboard end to end: a new board from the command line, its files and
// rights, a second run that changes nothing, the check of a board with
// files taken away, and every menu entry of the new board run by the shell.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "harness/board.h"
#include "users/user_record.h"

namespace qov::test {
namespace {

// Runs qovboard once and hands back its exit code and both output streams. The input becomes its
// standard input, which is where "--password-file -" makes it read the password.
RunResult Qovboard(const Board& b, std::vector<std::string> args, const std::string& input = "") {
  RunSpec spec;
  spec.program = "qovboard";
  spec.args = std::move(args);
  spec.input = input;
  return b.Run(spec);
}

// The account the tests run as, for the board to run as too.
std::string Account() {
  // The effective user id is the one file access is checked against. An id with no entry in the
  // account database gives a null pointer, and then "root" is used. The name is copied into the
  // returned string because the entry lies in storage that a later lookup may overwrite.
  const passwd* pw = getpwuid(geteuid());
  return pw ? pw->pw_name : "root";
}

// The odd spelling is on purpose: the tests expect "ann  o'hara" back as "ANN O'HARA" and "Sea
// Salt" as "SEA SALT". Port 2300 and sign-up N turn up again in the checks of the files too, so a
// change here needs the same change there. The second-run test relies on two calls being given the
// same arguments.
RunResult MakeBoard(const Board& b) {
  return Qovboard(b,
                  {"new", "--dir", b.Path("bbs"), "--name", "The Test Board", "--sysop",
                   "ann  o'hara", "--password-file", "-", "--signup", "N", "--port", "2300",
                   "--user", Account()},
                  "Sea Salt\n");
}

// Every file below a directory with its bytes and modification time.
std::map<std::string, std::string> Snapshot(const Board& b, const std::string& rel) {
  RunSpec spec;
  spec.program = "/bin/sh";
  // The -printf stands before -type f, so directories and links get a line too, with type, mode,
  // time and link target; only plain files get a checksum line as well. A file made and removed
  // again therefore still shows, through its directory's time.
  spec.args = {"-c", "find . -printf '%P %y %m %T@ %l\\n' -type f -exec md5sum {} + | sort"};
  spec.cwd = rel;
  RunResult r = b.Run(spec);
  std::map<std::string, std::string> out;
  std::istringstream lines(r.out);
  // Each whole line is a key with an empty value, so comparing two snapshots compares their sets
  // of lines, and a changed file differs by its old and its new line.
  for (std::string line; std::getline(lines, line);) out[line] = "";
  return out;
}

TEST(Qovboard, NewBoardHasItsSysopAndNoOneElse) {
  Board b;
  RunResult r = MakeBoard(b);
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(r.err, "");
  // The password is read from standard input, never shown.
  EXPECT_EQ(r.out.find("SEA SALT"), std::string::npos);
  // The typed spelling is looked for as well as the stored one in capitals, since an echo of the
  // input would have this form.
  EXPECT_EQ(r.out.find("Sea Salt"), std::string::npos);

  struct stat st {};
  ASSERT_EQ(stat(b.Path("bbs/USER.HST").c_str(), &st), 0);
  // The mask drops the file type bits and leaves the rights. Only the owner may read or write the
  // file, whose records give the password back as text.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::string users = b.Read("bbs/USER.HST");
  std::vector<users::UserRecord> records = users::ScanUserRecords(users);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].name, "ANN O'HARA");
  EXPECT_EQ(records[0].password, "SEA SALT");
  EXPECT_EQ(records[0].validationLevel, 9);
  for (const char* list : {"bbs/SUBSYSOP.LST", "bbs/MSYSOPS.LST", "bbs/FSYSOPS.LST"}) {
    EXPECT_EQ(b.Read(list), "ANN O'HARA\r\n") << list;
  }
  std::string cnf = b.Read("bbs/QOVNODE.CNF");
  // The lines are matched with their CR LF, so a longer value that merely starts the same does not
  // pass. The literals are wrapped in std::string because a braced list needs one element type.
  for (const std::string& line : {"HOSTMAIN: " + b.Path("bbs") + "\r\n", std::string("NEWUSERS: N\r\n"),
                                  std::string("VERSION: KM3\r\n"),
                                  "LOGDIR: " + b.Path("bbs/logs") + "\r\n"}) {
    EXPECT_NE(cnf.find(line), std::string::npos) << line << cnf;
  }
  EXPECT_NE(b.Read("bbs/QOVENTR3.MNU").find("The Test Board  -  Main menu"), std::string::npos);
  EXPECT_NE(b.Read("bbs/sysop/recipes/qovnode.socket").find("ListenStream=2300\n"), std::string::npos);
  // Bulletins and lists are there for the first caller.
  EXPECT_NE(b.Read("bbs/text/EVENTS.TXT").find("Back up the board tonight."), std::string::npos);
  // The whole file is compared: with no uploads yet, the master list holds just the heading of the
  // one area.
  EXPECT_EQ(b.Read("bbs/text/ALLFILES.TXT"), "^X3Uploads^C0\r\n");
  EXPECT_TRUE(b.Exists("bbs/files/uploads/XXXXXXXX.XXX"));
  EXPECT_TRUE(b.Exists("bbs/sysop/nightly.flg"));
  EXPECT_TRUE(b.Exists("bbs/events/QOVEVNT3.EXE"));
}

TEST(Qovboard, SecondRunChangesNothingAndSaysSo) {
  Board b;
  ASSERT_EQ(MakeBoard(b).exitCode, 0);
  // The text is changed before the snapshot, so a second run that put its own news back would show
  // up as a difference.
  b.WriteText("bbs/text/NEWS.TXT", {"The sysop's own news"});
  std::map<std::string, std::string> before = Snapshot(b, "bbs");
  RunResult r = MakeBoard(b);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("Nothing changed"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("kept  " + b.Path("bbs/USER.HST") + " (it exists)"), std::string::npos);
  EXPECT_EQ(Snapshot(b, "bbs"), before);
}

TEST(Qovboard, RefusesBadCommandLinesAndMakesNothing) {
  // The rows cover, in turn, a password given as a word of its own, a sysop name of one word, a *
  // in the name, a sign-up answer other than Y or N, a ^X code in the board's name, a port above
  // 65535, no sysop, and an unknown command.
  const std::vector<std::vector<std::string>> bad = {
      {"new", "--dir", "x", "--sysop", "ANN SMITH", "--password", "secret", "--name", "n", "--signup", "y"},
      {"new", "--dir", "x", "--sysop", "ANN", "--password-file", "-", "--name", "n", "--signup", "y"},
      {"new", "--dir", "x", "--sysop", "A*N SMITH", "--password-file", "-", "--name", "n", "--signup", "y"},
      {"new", "--dir", "x", "--sysop", "ANN SMITH", "--password-file", "-", "--name", "n", "--signup", "maybe"},
      {"new", "--dir", "x", "--sysop", "ANN SMITH", "--password-file", "-", "--name", "n^X4", "--signup", "y"},
      {"new", "--dir", "x", "--sysop", "ANN SMITH", "--password-file", "-", "--name", "n", "--port", "99999"},
      {"new", "--dir", "x", "--name", "n", "--signup", "y"},  // no sysop and no terminal to ask on
      {"frobnicate"},
  };
  for (const auto& args : bad) {
    // A fresh directory for each row, so the empty listing below proves that this very run made
    // nothing, not even the directory x.
    Board b;
    RunResult r = Qovboard(b, args, "secret\n");
    // The sixth word labels the failing row; the row of one word has none, so its first word is
    // used instead.
    EXPECT_EQ(r.exitCode, 2) << args[args.size() > 5 ? 5 : 0] << r.err;
    EXPECT_NE(r.err.find("qovboard: "), std::string::npos);
    EXPECT_EQ(b.List(), std::vector<std::string>{});
  }
  // Here the command line is in order and only the password is wrong: a bare newline is a password
  // of no characters. That is status 1, where a bad command line gives 2.
  Board b;
  RunResult r = Qovboard(b, {"new", "--dir", "x", "--sysop", "ANN SMITH", "--password-file", "-",
                             "--name", "n", "--signup", "y"}, "\n");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("password is 1 to 17 characters"), std::string::npos) << r.err;
  EXPECT_FALSE(b.Exists("x/USER.HST"));
}

TEST(Qovboard, CheckOfTheNewBoardIsCleanAndNamesWhatGoesMissing) {
  Board b;
  ASSERT_EQ(MakeBoard(b).exitCode, 0);
  RunResult r = Qovboard(b, {"check", b.Path("bbs")});
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_NE(r.out.find("is whole"), std::string::npos) << r.out;

  ASSERT_EQ(std::remove(b.Path("bbs/text/NEWS.TXT").c_str()), 0);
  ASSERT_EQ(std::remove(b.Path("bbs/doors/qovview3").c_str()), 0);
  ASSERT_EQ(std::remove(b.Path("bbs/files/uploads/XXXXXXXX.XXX").c_str()), 0);
  ASSERT_EQ(std::remove(b.Path("bbs/text/FINDHELP.TXT").c_str()), 0);
  ASSERT_EQ(std::remove(b.Path("bbs/MSYSOPS.LST").c_str()), 0);
  // The file stays in place with no rights at all, so the check has to tell unreadable from
  // missing.
  ASSERT_EQ(chmod(b.Path("bbs/text/LASTCALL.TXT").c_str(), 0), 0);
  b.WriteText("bbs/SYSOP.MNU", {"HEAD:Sysop", "D;Q;Gone;sysop/NOWHERE.EXE", "Z;Z;Bad type", "X;X;Back"});
  r = Qovboard(b, {"check", b.Path("bbs")});
  EXPECT_EQ(r.exitCode, 1) << r.out;
  const bool root = geteuid() == 0;  // root reads a file of mode 0
  std::vector<std::string> expected = {
      "QOVENTR3.MNU line 5 (key N): missing file text/NEWS.TXT",
      "QOVENTR3.MNU line 12 (key V): missing program doors/QOVVIEW3.EXE",
      "FILES.HST line 1 (area Uploads): the area's file list: missing file " +
          b.Path("bbs/files/uploads/XXXXXXXX.XXX"),
      b.Path("bbs/doors/QOVFIND3.CNF") + " HELP:: missing file " + b.Path("bbs/text/FINDHELP.TXT"),
      "MESSAGES.HST line 2: member list: missing file " + b.Path("bbs/MSYSOPS.LST"),
      "SYSOP.MNU line 2 (key Q): missing program sysop/NOWHERE.EXE",
      "SYSOP.MNU line 3: not an entry of type S, M, D, B or X: Z;Z;Bad type",
  };
  if (!root) expected.push_back("QOVENTR3.MNU line 6 (key L): unreadable file text/LASTCALL.TXT");
  for (const std::string& line : expected) {
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
  }
}

// On a terminal qovboard asks for what the command line leaves out; the
// password is typed twice and never shown.
TEST(Qovboard, AsksOnTheTerminalWithoutShowingThePassword) {
  Board b;
  int master = -1;
  termios modes{};
  // From here two processes run: the child, which gets 0, becomes qovboard on the terminal, and
  // the parent types and reads at the master end.
  pid_t pid = ForkOnTerminal(master, modes);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    std::string account = Account();
    execl(QOV_BIN_DIR "/qovboard", "qovboard", "new", "--user", account.c_str(),
          static_cast<char*>(nullptr));
    // Reached only if execl fails. _exit ends the child at once, so it neither goes on with the
    // test nor runs the parent's exit handlers.
    _exit(127);
  }
  // Without this a read would block once the output runs dry, and WaitUntil could not look for the
  // prompt again or give up.
  fcntl(master, F_SETFL, O_NONBLOCK);
  std::string seen, shown;  // what is still to be looked at; all the terminal showed
  auto answer = [&](const std::string& prompt, const std::string& text) {
    bool asked = WaitUntil([&] {
      char buf[512];
      for (ssize_t n; (n = read(master, buf, sizeof buf)) > 0;) {
        seen.append(buf, static_cast<std::size_t>(n));
        shown.append(buf, static_cast<std::size_t>(n));
      }
      return seen.find(prompt) != std::string::npos;
    });
    // Everything up to the end of this prompt is dropped, so the next answer waits for newer
    // output and cannot match old text. The full record stays in shown.
    seen.erase(0, seen.find(prompt) + prompt.size());
    EXPECT_TRUE(asked) << prompt;
    if (!asked) return;
    std::string line = text + "\n";
    EXPECT_EQ(write(master, line.data(), line.size()), static_cast<ssize_t>(line.size()));
  };
  // The answers must stand in the order qovboard asks, since each call waits for its own prompt
  // before typing.
  answer("Where does the board live (a directory)? ", b.Path("asked"));
  answer("The board's name: ", "Asked Board");
  answer("The sysop's first and last name: ", "Lee Wong");
  answer("The telnet port [23]: ", "2424");
  answer("The browser page's port [8023]: ", "");
  answer("May new callers sign up (Y/N)? ", "n");
  answer("The sysop's password (not shown): ", "tide pool");
  answer("The same again: ", "tide pool");
  int status = 0;
  waitpid(pid, &status, 0);
  char buf[4096];
  // Output written just before the exit can still be waiting in the terminal, so it is collected
  // before shown is searched for the password.
  for (ssize_t n; (n = read(master, buf, sizeof buf)) > 0;) shown.append(buf, static_cast<std::size_t>(n));
  close(master);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << shown;
  EXPECT_EQ(shown.find("tide"), std::string::npos) << shown;
  std::vector<users::UserRecord> records = users::ScanUserRecords(b.Read("asked/USER.HST"));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].name, "LEE WONG");
  EXPECT_EQ(records[0].password, "TIDE POOL");
  EXPECT_NE(b.Read("asked/QOVNODE.CNF").find("NEWUSERS: N\r\n"), std::string::npos);
  EXPECT_NE(b.Read("asked/sysop/recipes/qovnode.socket").find("ListenStream=2424\n"), std::string::npos);
}

// The shell runs every entry of every menu of the new board, as the sysop
// (who sees the sysop menu): none of them meets a missing file or setting.
TEST(Qovboard, EveryMenuEntryOfTheNewBoardRunsWithoutSystemError) {
  Board b;
  ASSERT_EQ(MakeBoard(b).exitCode, 0);
  struct Menu {
    std::string file, keysToReach;
  };
  std::vector<Menu> menus = {{"QOVENTR3.MNU", ""}};
  // The list grows while it is walked, and push_back may move its elements, so it goes by index
  // and holds no reference across the body. The walk ends only as long as no M entry leads back to
  // a menu already listed.
  for (std::size_t m = 0; m < menus.size(); ++m) {
    std::istringstream lines(b.Read("bbs/" + menus[m].file));
    for (std::string line; std::getline(lines, line);) {
      // An entry starts with type, semicolon, key, semicolon. The length test guards the indexing
      // below, and a line such as "HEAD:Sysop" is passed over because its second character is not
      // a semicolon.
      if (line.size() < 4 || line[1] != ';') continue;
      char type = line[0], key = line[2];
      if (type == 'X' || type == 'B') continue;
      if (type == 'M') {
        // The search starts at the title, which begins at index 4. "M;S;Sys;SYSOP.MNU;9" has the
        // next semicolon at 7, which leaves "SYSOP.MNU;9", and the cut below makes it "SYSOP.MNU".
        // With no further semicolon the whole rest is the name.
        std::string target = line.substr(line.find(';', 4) + 1);
        menus.push_back({target.substr(0, target.find(';')), menus[m].keysToReach + key});
      }
      RunSpec spec;
      spec.program = "qoventr3";
      spec.args = {"FANN", "LO'HARA", "AN", "HY", "NN", "D01-01-26", "VKM3"};
      spec.cwd = "bbs";
      spec.env = {{"PATH", std::string(QOV_BIN_DIR) + ":/usr/bin:/bin"}};
      spec.unsetEnv = {"QOV_DRIVES", "COMSPEC"};
      // Each run starts afresh at the main menu, so the keys that lead to this menu come before
      // the entry's own key. An M entry is itself run as well as followed.
      spec.input = menus[m].keysToReach + key;
      RunResult r = b.Run(spec);
      EXPECT_EQ(r.exitCode, 0) << menus[m].file << " key " << key;
      EXPECT_EQ(r.out.find("SYSTEM ERROR"), std::string::npos)
          << menus[m].file << " key " << key << "\n" << r.out;
      EXPECT_EQ(r.out.find("Unable to find"), std::string::npos) << menus[m].file << " key " << key;
      if (key == 'W') {
        EXPECT_NE(r.out.find("No node is in use.\r\n"), std::string::npos) << r.out;
      }
    }
  }
  EXPECT_EQ(menus.size(), 2u);  // the sysop menu was reached
  // A search through all areas finds every area's list, the viewer's
  // master list is there to search, and the mail notice reads the base.
  const struct {
    const char* keys;
    const char* shown;
  } searches[] = {{"FS*\r", "File Area -  1 Uploads\r\n No matching entries found."},
                  {"VS1\r*\r", "\r\nUploads\r\n"},
                  {"M", "You have 0 new messages to you"}};
  // These inputs go deeper than one menu key: \r is the Enter key that ends a typed answer, and *
  // is the search text.
  for (const auto& s : searches) {
    RunSpec spec;
    spec.program = "qoventr3";
    spec.args = {"FANN", "LO'HARA", "AN", "HY", "NN", "D01-01-26", "VKM3"};
    spec.cwd = "bbs";
    spec.unsetEnv = {"QOV_DRIVES", "COMSPEC"};
    spec.input = s.keys;
    RunResult r = b.Run(spec);
    EXPECT_NE(r.out.find(s.shown), std::string::npos) << s.keys << "\n" << r.out;
    EXPECT_EQ(r.out.find("No File list found."), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("SYSTEM ERROR"), std::string::npos) << r.out;
  }
  // Checked last because the runs above share this one board directory; on failure the text of the
  // error file is printed.
  EXPECT_FALSE(b.Exists("bbs/SYSTEM.ERR")) << b.Read("bbs/SYSTEM.ERR");
}

}  // namespace
}  // namespace qov::test
