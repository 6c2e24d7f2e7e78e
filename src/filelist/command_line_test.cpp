/*
 * Runs ParseCommandLine over a table of argument lists against a made-up disk, and compares the
 * two console texts byte for byte. ListPath is compared instead of its two parts, so the table
 * covers the joining of directory and name as well.
 */
#include "filelist/command_line.h"

#include <gtest/gtest.h>

#include <set>

namespace qov::filelist {
namespace {

// A disk with a few directories and one file.
PathProbe FakeDisk() {
  // Names are matched by exact text. The lower-case arguments are found only because the parser
  // upper-cases them first, and "C:/LISTS" needs its own entry beside "C:\LISTS". Both sets are
  // static, so the probe's functions can use them after FakeDisk returns.
  static const std::set<std::string> directories = {"C:\\FILES", "C:\\LISTS", "C:/LISTS", "C:\\", "\\",
                                                    "D:\\"};
  static const std::set<std::string> files = {"C:\\FILES\\GAME.ZIP"};
  PathProbe probe;
  probe.isDirectory = [](std::string_view p) { return directories.count(std::string(p)) > 0; };
  probe.exists = [](std::string_view p) {
    return directories.count(std::string(p)) > 0 || files.count(std::string(p)) > 0;
  };
  probe.currentDirectory = [] { return std::string("C:\\BBS\\AREA1"); };
  return probe;
}

TEST(CommandLineTest, Settings) {
  using Kind = CommandLineResult::Kind;
  // For NotFound only missing is compared and for Usage only the kind, so the other columns stay
  // empty in those rows.
  struct Case {
    std::vector<std::string> words;
    Kind kind;
    const char* scan;
    const char* listPath;
    const char* missing;
  } cases[] = {
      {{}, Kind::Ok, "C:\\BBS\\AREA1", "C:\\BBS\\AREA1\\XXXXXXXX.XXX", ""},
      {{"c:\\files\\"}, Kind::Ok, "C:\\FILES", "C:\\FILES\\XXXXXXXX.XXX", ""},
      {{"C:\\FILES", "C:\\LISTS"}, Kind::Ok, "C:\\FILES", "C:\\LISTS\\XXXXXXXX.XXX", ""},
      {{"C:\\FILES", "C:\\LISTS\\"}, Kind::Ok, "C:\\FILES", "C:\\LISTS\\XXXXXXXX.XXX", ""},
      {{"C:\\FILES", "c:\\lists\\area1.lst"}, Kind::Ok, "C:\\FILES", "C:\\LISTS\\AREA1.LST", ""},
      {{"C:\\FILES", "C:\\AREA1.LST"}, Kind::Ok, "C:\\FILES", "C:\\AREA1.LST", ""},
      {{"C:\\FILES", "\\AREA1.LST"}, Kind::Ok, "C:\\FILES", "\\AREA1.LST", ""},
      {{"C:\\FILES", "C:/LISTS/A.LST"}, Kind::Ok, "C:\\FILES", "C:/LISTS\\A.LST", ""},
      // A root keeps its backslash.
      {{"D:\\"}, Kind::Ok, "D:\\", "D:\\XXXXXXXX.XXX", ""},
      // The first argument may name a file (the scan then finds nothing).
      {{"C:\\FILES\\GAME.ZIP"}, Kind::Ok, "C:\\FILES\\GAME.ZIP", "C:\\FILES\\GAME.ZIP\\XXXXXXXX.XXX", ""},
      {{"C:\\NOWHERE"}, Kind::NotFound, "", "", "C:\\NOWHERE"},
      {{"C:\\FILES", "C:\\NOWHERE\\A.LST"}, Kind::NotFound, "", "", "C:\\NOWHERE"},
      {{"C:\\FILES", "AREA1.LST"}, Kind::NotFound, "", "", ""},
      {{"A", "B", "C"}, Kind::Usage, "", "", ""},
  };
  for (const Case& c : cases) {
    CommandLineResult result = ParseCommandLine(c.words, FakeDisk());
    std::string label = c.words.empty() ? "(none)" : c.words[0];
    // A wrong kind stops the whole test, later rows included; the other checks let the loop go on.
    ASSERT_EQ(result.kind, c.kind) << label;
    if (c.kind == Kind::Ok) {
      EXPECT_EQ(result.settings.scanDirectory, c.scan) << label;
      // "C:/LISTS/A.LST" comes back as "C:/LISTS\A.LST": the split drops the slash and ListPath
      // joins with a backslash.
      EXPECT_EQ(result.settings.ListPath(), c.listPath) << label;
    } else if (c.kind == Kind::NotFound) {
      EXPECT_EQ(result.missing, c.missing) << label;
    }
  }
}

TEST(CommandLineTest, ConsoleTexts) {
  EXPECT_EQ(UsageText(), "\r\nCorrect Syntax is :-\r\n\r\n  QOVFINF3 (<directory> )\r\n\r\n");
  EXPECT_EQ(NotFoundText("C:\\NOWHERE"), "C:\\NOWHERE Directory not found.\r\n\r\n");
}

}  // namespace
}  // namespace qov::filelist
