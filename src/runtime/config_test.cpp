/*
 * Checks configuration reading from bytes in memory, the search for the file along PATH, and the
 * complete load from disk. Rules builds a small key table whose handlers write into a Settings
 * object, and the tests compare that object after reading. The file tests work in a test board's
 * directory and change process-wide state such as PATH and QOV_DRIVES, which has to be put back
 * afterwards. Loads that end the program run as death tests, so their output comes back through a
 * file.
 */
#include "runtime/config.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "harness/board.h"
#include "platform/dos_path.h"
#include "platform/program_exit.h"
#include "runtime/scripted_terminal_test.h"

namespace qov::runtime {
namespace {

namespace fs = std::filesystem;

// The settings of a small door and its table.
struct Settings {
  std::string prompt = "default", hostMain, help, entries;
  int cdLines = 0;
};

// The returned handlers hold pointers and references into s, so s must outlive the rules and must
// not be moved while they are in use.
ConfigRules Rules(Settings& s, bool expert) {
  ConfigRules rules;
  rules.fileName = "QOVTEST3.CNF";
  rules.hostMainDir = &s.hostMain;
  rules.keys = {expert ? IgnoredKey("MENU:") : TextKey("MENU:", &s.prompt, 513),
                expert ? TextKey("XMENU:", &s.prompt, 513) : IgnoredKey("XMENU:"),
                DirectoryKey("HOSTMAIN:", &s.hostMain, 129),
                TextKey("HELP:", &s.help, 12),
                {"QOVICD:", [&s](std::string_view) {
                   // The second QOVICD: line is still counted before Stop ends the reading, which
                   // is why cdLines reaches 2.
                   return ++s.cdLines == 2 ? ConfigStep::Stop : ConfigStep::Continue;
                 }}};
  return rules;
}

TEST(ConfigTest, ValuesAfterTheFirstColonTrimmed) {
  Settings s;
  ASSERT_TRUE(ReadConfigText(
      "hostmain:   c:\\bbs\r\nMENU: ^X3Choose: ^C0 \r\nHelp: C:\\TEXT\\HELP.TXT\r\n", Rules(s, false)));
  EXPECT_EQ(s.hostMain, "c:\\bbs\\");
  EXPECT_EQ(s.prompt, "^X3Choose: ^C0");
  // The field is 12 characters wide, and "C:\TEXT\HELP" is exactly 12, so ".TXT" is lost.
  EXPECT_EQ(s.help, "C:\\TEXT\\HELP");  // cut to its field
}

TEST(ConfigTest, ExpertModeTakesTheOtherPrompt) {
  Settings s;
  // "XMENU:" does not match the key "MENU:" because keys are compared from the line's first
  // character. In the other mode both MENU: lines are taken and the second overwrites "normal".
  ASSERT_TRUE(ReadConfigText("MENU: normal\r\nXMENU: expert\r\nMENU: again\r\n", Rules(s, true)));
  EXPECT_EQ(s.prompt, "expert");
  Settings t;
  ASSERT_TRUE(ReadConfigText("MENU: normal\r\nXMENU: expert\r\nMENU: again\r\n", Rules(t, false)));
  EXPECT_EQ(t.prompt, "again");
}

TEST(ConfigTest, ReadingStops) {
  Settings s;
  // At the first empty line.
  ASSERT_TRUE(ReadConfigText("MENU: a\r\n\r\nMENU: b\r\nnonsense\r\n", Rules(s, false)));
  // "nonsense" matches no key, so the true result above also shows that nothing after the empty
  // line was parsed.
  EXPECT_EQ(s.prompt, "a");
  // When the program's limit is reached.
  Settings t;
  // Stop is a normal end, not a format error: the result is true and the MENU: line is left
  // unread.
  ASSERT_TRUE(ReadConfigText("QOVICD: x\nQOVICD: y\nMENU: late\n", Rules(t, false)));
  EXPECT_EQ(t.cdLines, 2);
  EXPECT_EQ(t.prompt, "default");
}

TEST(ConfigTest, UnknownLinesAreErrorsUnlessTheProgramTakesThem) {
  Settings s;
  // The leading blank makes the second line fail; keys are matched against the untrimmed line.
  EXPECT_FALSE(ReadConfigText("MENU: a\r\n MENU: b\r\n", Rules(s, false)));
  // A line longer than the buffer comes in pieces; the second piece is no key.
  Settings t;
  // The line has 606 characters. Its first piece, at most 513, begins with MENU: and is taken; the
  // remaining x characters match no key.
  EXPECT_FALSE(ReadConfigText("MENU: " + std::string(600, 'x') + "\r\n", Rules(t, false)));
  Settings v;
  ConfigRules rules = Rules(v, false);
  // Runs only for lines that no key matched, so "MENU: m" does not appear in entries.
  rules.otherLine = [&v](std::string_view line) {
    if (line.find(';') == std::string_view::npos) return ConfigStep::Invalid;
    v.entries += std::string(line) + "|";
    return ConfigStep::Continue;
  };
  EXPECT_TRUE(ReadConfigText("Files;A.TXT\r\nMENU: m\r\nMore;B.TXT\r\n", rules));
  EXPECT_EQ(v.entries, "Files;A.TXT|More;B.TXT|");
  EXPECT_FALSE(ReadConfigText("no separator\r\n", rules));
}

TEST(ConfigTest, DirectoryValues) {
  const struct {
    std::string line, dir;
  } cases[] = {
      {"HOSTMAIN:", ""},
      {"HOSTMAIN: /srv/bbs/", "/srv/bbs/"},
      {"HOSTMAIN: C:\\BBS\\", "C:\\BBS\\"},
      {"HOSTMAIN: " + std::string(129, 'd'), std::string(129, 'd')},
  };
  for (const auto& c : cases) {
    Settings s;
    // The text has no line end, so this also covers a last line that is not terminated.
    ASSERT_TRUE(ReadConfigText(c.line, Rules(s, false)));
    EXPECT_EQ(s.hostMain, c.dir) << c.line;
  }
}

// Gives each test its own bin and bbs directories and restores PATH afterwards, since the tests
// overwrite it for the whole process.
class ConfigFileTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    fs::create_directories(root_ / "bin");
    fs::create_directories(root_ / "bbs");
    const char* path = std::getenv("PATH");
    // getenv may return null, which must not reach std::string, and its buffer may change with
    // setenv, so the value is copied.
    savedPath_ = path ? path : "";
  }
  void TearDown() override {
    setenv("PATH", savedPath_.c_str(), 1);
    RuntimeTest::TearDown();
  }
  void Write(const fs::path& p, const std::string& bytes) {
    // Binary mode keeps "\r\n" as written. The temporary stream closes at the end of the
    // statement, so the file is complete before it is read.
    std::ofstream(p, std::ios::binary) << bytes;
  }
  // Must stay declared before root_, whose initialiser calls board_.dir(); members are initialised
  // in declaration order.
  test::Board board_;
  fs::path root_ = board_.dir();
  std::string savedPath_;
};

TEST_F(ConfigFileTest, PathIsSearchedFromTheLastDirectory) {
  Write(root_ / "bin" / "QOVTEST3.CNF", "x");
  Write(root_ / "bbs" / "QOVTEST3.CNF", "x");
  std::string bin = (root_ / "bin").string(), bbs = (root_ / "bbs").string();
  setenv("PATH", (bin + ";" + bbs).c_str(), 1);
  // The last directory wins although both hold the file. The current directory is tried before
  // PATH, so it must not contain this name.
  EXPECT_EQ(FindConfigFile("QOVTEST3.CNF"), bbs + "\\QOVTEST3.CNF");
  setenv("PATH", (bbs + ":" + bin + "/").c_str(), 1);
  // The directory already ends in "/", so no backslash is added.
  EXPECT_EQ(FindConfigFile("QOVTEST3.CNF"), bin + "/QOVTEST3.CNF");
  setenv("PATH", "", 1);
  EXPECT_EQ(FindConfigFile("QOVTEST3.CNF"), std::nullopt);
}

// The directories of a POSIX-form PATH are native, whatever the drives map.
TEST_F(ConfigFileTest, PosixPathDirectoriesAreNativeWithDrivesMapped) {
  Write(root_ / "bin" / "QOVTEST3.CNF", "x");
  std::string bin = (root_ / "bin").string(), bbs = (root_ / "bbs").string();
  setenv("QOV_DRIVES", ("C=" + bbs).c_str(), 1);
  qov::platform::ResetDrives();
  setenv("PATH", (bin + ":/usr/bin").c_str(), 1);
  EXPECT_EQ(FindConfigFile("QOVTEST3.CNF"), bin + "\\QOVTEST3.CNF");
  // Undone here because the fixture restores only PATH; a mapping left behind would reach later
  // tests.
  unsetenv("QOV_DRIVES");
  qov::platform::ResetDrives();
}

TEST_F(ConfigFileTest, LoadConfigLoadsTheSchemesOfTheHostDirectory) {
  std::string bbs = (root_ / "bbs").string();
  Write(root_ / "bbs" / "COLOUR.HST", "3 44\r\n");
  Write(root_ / "T.CNF", "HOSTMAIN: " + bbs + "\r\nMENU: m\r\n");
  Settings s;
  ASSERT_TRUE(LoadConfig((root_ / "T.CNF").string(), Rules(s, false)));
  EXPECT_EQ(s.hostMain, bbs + "\\");
  EXPECT_EQ(Colour().schemes[3].parameters[0], "44");
  // A file that cannot be opened returns false before the host directory is checked, so the
  // program does not end.
  EXPECT_FALSE(LoadConfig((root_ / "NONE.CNF").string(), Rules(s, false)));
}

// The two ways a configuration ends the program: what reached the caller
// is saved by an exit handler, since the program ends inside LoadConfig.
TEST_F(ConfigFileTest, FormatErrorAndMissingMainDirectoryEndTheProgram) {
  std::string shown = (root_ / "shown").string();
  auto run = [&](const std::string& config, const std::string& keys) {
    Write(root_ / "T.CNF", config);
    // The statement runs in a child process, whose terminal output is lost to the parent unless
    // written to a file. The final abort makes the test fail if LoadConfig returns, since only
    // exit code 0 is accepted.
    EXPECT_EXIT(
        {
          if (chdir(root_.c_str()) != 0) std::abort();
          term.Keys(keys);
          platform::AddExitHandler([&] { std::ofstream(shown, std::ios::binary) << term.out; });
          Settings s;
          LoadConfig("T.CNF", Rules(s, false));
          std::abort();
        },
        ::testing::ExitedWithCode(0), "");
    std::ifstream f(shown, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  };
  EXPECT_EQ(run("MENU: m\r\nBAD LINE\r\n", ""), "Invalid QOVTEST3.CNF format.\r\n\r\n");
  // Set before the run so that the child process starts with this style.
  SetSystemErrorStyle({"QOVFIND3", "^X4", "", "^C0"});
  EXPECT_EQ(run("HOSTMAIN:\r\n", "x\r"),
            "\r\nSYSTEM ERROR:  HOSTMAIN: entry required in  QOVTEST3.CNF\r\n"
            "Please notify Sysop. Press Return to continue.\r\n");
  // The host directory is empty here, and the log turns up in root_, the directory the child
  // changed to.
  std::ifstream log(root_ / "SYSTEM.ERR", std::ios::binary);
  std::string line(std::istreambuf_iterator<char>(log), {});
  EXPECT_EQ(line.substr(0, 9), "QOVFIND3 ");
  // Characters 9 to 16 are skipped, so the test does not depend on what the log puts there.
  EXPECT_EQ(line.substr(17), "  HOSTMAIN: entry required in  QOVTEST3.CNF\r\n");
}

}  // namespace
}  // namespace qov::runtime
