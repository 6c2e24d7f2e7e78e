/*
 * Checks the drop file reader and the two writers on strings in memory. Small builders make a
 * well-formed list of lines for either layout, tests change or cut one part of it, and the joined
 * bytes go through ParseDropFile, which also has to pick the layout from the first line. Two case
 * tables drive the reader: one expects a full caller, the other no caller and an exact fault text.
 * The last tests compare the written text with expected lines and then feed it back to the reader.
 */
#include "runtime/drop_file.h"

#include <gtest/gtest.h>

#include <vector>

namespace qov::runtime {
namespace {

// A file of the given lines, each ending in CR LF.
std::string FileOf(const std::vector<std::string>& lines, std::string_view end = "\r\n") {
  std::string text;
  for (const std::string& line : lines) text += line + std::string(end);
  return text;
}

std::vector<std::string> Door32(std::string name = "John Smith", std::string level = "10",
                                std::string terminal = "1", std::string node = "3") {
  return {"2", "5", "38400", "Other BBS 1.0", "17", name, "Johnny", level, "45", terminal, node};
}

std::vector<std::string> DoorSys(std::string name = "John Smith", std::string level = "10",
                                 std::string graphics = "GR", std::string node = "3") {
  std::vector<std::string> lines(52, "0");
  lines[0] = "COM1:";
  lines[3] = node;
  lines[9] = name;
  lines[13] = "secret";
  lines[14] = level;
  lines[19] = graphics;
  return lines;
}

// Cuts only when count is below the size; a larger count would add empty lines.
std::vector<std::string> First(std::vector<std::string> lines, std::size_t count) {
  lines.resize(count);
  return lines;
}

// A test's name from its case's label: letters and digits, "_" for the rest.
constexpr auto CaseName = [](const auto& info) {
  // GoogleTest takes only letters, digits and underscores in these names and needs them unique
  // within a suite, so two labels must differ in more than punctuation: "door.sys" and "door sys"
  // would both become "door_sys".
  std::string name;
  // The cast below matters for bytes over 127: isalnum is undefined for a negative value other
  // than EOF.
  for (char c : std::string(info.param.label))
    name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
};

struct GoodCase {
  const char* label;
  std::string bytes;
  DropFileLayout layout;
  const char* name;
  std::uint16_t level;
  bool colour;
  std::uint16_t node;
};

// GoogleTest finds this through the type's own namespace, so it has to stay beside GoodCase. It
// makes a case print as its label instead of a dump of the object.
void PrintTo(const GoodCase& c, std::ostream* os) { *os << c.label; }

class GoodDropFiles : public ::testing::TestWithParam<GoodCase> {};

TEST_P(GoodDropFiles, GiveTheCaller) {
  const GoodCase& c = GetParam();
  DropFileReading r = ParseDropFile(c.bytes);
  // Must be an ASSERT: it ends the test before the lines below dereference an empty optional, and
  // shows the fault that caused it.
  ASSERT_TRUE(r.caller) << c.label << ": " << r.fault;
  EXPECT_EQ(r.caller->layout, c.layout) << c.label;
  EXPECT_EQ(r.caller->name, c.name) << c.label;
  EXPECT_EQ(r.caller->level, c.level) << c.label;
  EXPECT_EQ(r.caller->colourMode, c.colour) << c.label;
  EXPECT_EQ(r.caller->node, c.node) << c.label;
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, GoodDropFiles,
    ::testing::Values(
        GoodCase{"door32", FileOf(Door32()), DropFileLayout::Door32Sys, "John Smith", 10, true, 3},
        GoodCase{"door32 LF only, plain", FileOf(Door32("Ann Lee", "0", "0", "1"), "\n"),
                 DropFileLayout::Door32Sys, "Ann Lee", 0, false, 1},
        GoodCase{"door32 blanks round values, lines beyond ignored",
                 FileOf(Door32("  John Smith ", " 65535", "4 ", "012")) + "junk\x01\xff\r\n",
                 DropFileLayout::Door32Sys, "John Smith", 65535, true, 12},
        GoodCase{"door32 without the last line end", FileOf(Door32()).substr(0, FileOf(Door32()).size() - 2),
                 DropFileLayout::Door32Sys, "John Smith", 10, true, 3},
        GoodCase{"door32 codes in a name are kept as data", FileOf(Door32("^X4Bob %FIRST *")),
                 DropFileLayout::Door32Sys, "^X4Bob %FIRST *", 10, true, 3},
        GoodCase{"door.sys", FileOf(DoorSys()), DropFileLayout::DoorSys, "John Smith", 10, true, 3},
        GoodCase{"door.sys lower case, 7E, CR only",
                 FileOf(DoorSys("Ann Lee", "99", "7e", "2"), "\r"), DropFileLayout::DoorSys,
                 "Ann Lee", 99, false, 2},
        GoodCase{"door.sys cut after line 20",
                 FileOf(First(DoorSys(), 20)),
                 DropFileLayout::DoorSys, "John Smith", 10, true, 3},
        GoodCase{"high bytes are letters", FileOf(Door32("J\x81rgen M\x94ller")),
                 DropFileLayout::Door32Sys, "J\x81rgen M\x94ller", 10, true, 3}),
    CaseName);

struct BadCase {
  const char* label;
  std::string bytes;
  const char* fault;
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.label; }

class DamagedDropFiles : public ::testing::TestWithParam<BadCase> {};

// Parse sets the caller only after the last needed line has passed, so one bad line leaves no
// partly filled caller behind.
TEST_P(DamagedDropFiles, AreNoFile) {
  const BadCase& c = GetParam();
  DropFileReading r = ParseDropFile(c.bytes);
  EXPECT_FALSE(r.caller) << c.label;
  EXPECT_EQ(r.fault, c.fault) << c.label;
}

// The line counts from 1, as in the fault texts, and must exist in the list.
std::string Replace(std::vector<std::string> lines, std::size_t line, std::string value) {
  lines[line - 1] = std::move(value);
  return FileOf(lines);
}

// The Ctrl-Z goes in at offset 30: four lines take 3 + 3 + 7 + 15 = 28 bytes and "17" two more, so
// five lines are left. The NUL case gives its length because a plain literal would stop at the
// NUL, and splits the literal so that "\00" isn't read as one escape. Of 5000 characters the
// reader hands over 513, one above the limit. "COMX:" still selects DOOR.SYS, as only the first
// three letters decide that.
INSTANTIATE_TEST_SUITE_P(
    Faults, DamagedDropFiles,
    ::testing::Values(
        BadCase{"empty", "", "it has 0 lines, a DOOR32.SYS has at least 11"},
        BadCase{"door32 missing its node",
                FileOf(First(Door32(), 10)),
                "it has 10 lines, a DOOR32.SYS has at least 11"},
        BadCase{"door32 ended early by ctrl-z", FileOf(Door32()).insert(30, "\x1a"),
                "it has 5 lines, a DOOR32.SYS has at least 11"},
        BadCase{"level a word", Replace(Door32(), 8, "ten"),
                "line 8 (the security level) is not a number from 0 to 65535"},
        BadCase{"level negative", Replace(Door32(), 8, "-1"),
                "line 8 (the security level) is not a number from 0 to 65535"},
        BadCase{"level too big", Replace(Door32(), 8, "65536"),
                "line 8 (the security level) is not a number from 0 to 65535"},
        BadCase{"level empty", Replace(Door32(), 8, ""),
                "line 8 (the security level) is not a number from 0 to 65535"},
        BadCase{"level with a NUL", Replace(Door32(), 8, std::string("1\0" "0", 3)),
                "line 8 (the security level) is not a number from 0 to 65535"},
        BadCase{"name with an escape", Replace(Door32(), 6, "John\x1b[2J"),
                "line 6 (the real name) holds control characters"},
        BadCase{"name blank", Replace(Door32(), 6, "   "), "line 6 (the real name) is empty"},
        BadCase{"terminal 5", Replace(Door32(), 10, "5"),
                "line 10 (the terminal type) is not a number from 0 to 4"},
        BadCase{"node junk", Replace(Door32(), 11, "1x"),
                "line 11 (the node number) is not a number from 0 to 65535"},
        BadCase{"not a drop file at all", FileOf(std::vector<std::string>(11, "hello")),
                "line 1 (the connection type) is not a number from 0 to 65535"},
        BadCase{"huge line", Replace(Door32(), 4, std::string(5000, 'x')),
                "line 4 is longer than 512 characters"},
        BadCase{"door.sys short", FileOf(First(DoorSys(), 19)),
                "it has 19 lines, a DOOR.SYS has at least 20"},
        BadCase{"door.sys port junk", Replace(DoorSys(), 1, "COMX:"), "line 1 (the port) is not a COM port"},
        BadCase{"door.sys graphics", Replace(DoorSys(), 20, "ANSI"),
                "line 20 (the graphics mode) is not GR, NG or 7E"},
        BadCase{"door.sys level", Replace(DoorSys(), 15, "1 0"),
                "line 15 (the security level) is not a number from 0 to 65535"},
        BadCase{"door.sys name with a bell", Replace(DoorSys(), 10, "Bob\a"),
                "line 10 (the full name) holds control characters"}),
    CaseName);

// The second case has several blanks at the gap: the split falls at the first, and trimming the
// rest removes the others while the blanks inside "van der Berg" stay.
TEST(DropFile, NamesSplitAtTheFirstBlank) {
  struct {
    const char* name;
    const char* first;
    const char* last;
  } cases[] = {{"John Smith", "John", "Smith"},
               {"  Jan   van der Berg ", "Jan", "van der Berg"},
               {"Sysop", "Sysop", ""}};
  for (const auto& c : cases) {
    SplitName s = SplitCallerName(c.name);
    EXPECT_EQ(s.first, c.first) << c.name;
    EXPECT_EQ(s.last, c.last) << c.name;
  }
}

// Day 12 and month 5 differ so that a swapped date is noticed, and the single-digit month, hour
// and minute show the padding to two digits.
DropFileValues Shell() {
  DropFileValues v;
  v.firstName = "JOHN";
  v.lastName = "SMITH";
  v.colourMode = true;
  v.lastOnDay = 12;
  v.lastOnMonth = 5;
  v.lastOnYear = 91;
  v.node = 3;
  v.level = 10;
  v.boardName = "QOVENTR3 v3.57";
  v.hostMainDir = "C:\\BBS\\";
  v.hour = 9;
  v.minute = 5;
  return v;
}

TEST(DropFile, Door32SysOfTheShell) {
  EXPECT_EQ(Door32SysText(Shell()),
            "0\r\n0\r\n0\r\nQOVENTR3 v3.57\r\n0\r\nJOHN SMITH\r\nJOHN SMITH\r\n10\r\n60\r\n1\r\n3\r\n");
  // Without the host's node and level: node 1, level 0; the shell's blank
  // default names give no stray blanks.
  DropFileValues bare;
  bare.firstName = " ";
  bare.lastName = " ";
  EXPECT_EQ(Door32SysText(bare), "0\r\n0\r\n0\r\n\r\n0\r\n\r\n\r\n0\r\n60\r\n0\r\n1\r\n");
}

TEST(DropFile, DoorSysOfTheShell) {
  std::string text = DoorSysText(Shell());
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find("\r\n", at);
    // Without this stop a missing line end would make end + 2 wrap round to 1, and the loop would
    // start over without end.
    ASSERT_NE(end, std::string::npos);
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  ASSERT_EQ(lines.size(), 52u);
  struct {
    std::size_t line;
    const char* value;
  } expected[] = {{1, "COM0:"}, {4, "3"},        {10, "JOHN SMITH"}, {14, ""},    {15, "10"},
                  {16, "2"},    {17, "05-12-91"}, {19, "60"},        {20, "GR"},  {33, "C:\\BBS\\"},
                  {36, "JOHN SMITH"}, {43, "05-12-91"}, {44, "09:05"}};
  for (const auto& e : expected) EXPECT_EQ(lines[e.line - 1], e.value) << "line " << e.line;

  DropFileValues v = Shell();
  v.isNewUser = true;
  v.colourMode = false;
  // A day of 0 fails the range check, so the whole date falls back to 01-01-80 although month and
  // year are still set.
  v.lastOnDay = 0;  // no date from the host
  v.hostMainDir = "C:\\B\rB\x1a";
  std::string t = DoorSysText(v);
  EXPECT_NE(t.find("\r\n1\r\n01-01-80\r\n"), std::string::npos);  // lines 16-17
  EXPECT_NE(t.find("\r\nNG\r\n"), std::string::npos);
  EXPECT_NE(t.find("\r\nC:\\BB\r\nC:\\BB\r\n"), std::string::npos);  // no control bytes
}

// Ties writer and reader together: a change to a line's place or wording on one side alone fails
// here. The first lines, "0" and "COM0:", lead ParseDropFile to the right layout.
TEST(DropFile, WhatTheShellWritesReadsBack) {
  for (bool colour : {false, true}) {
    DropFileValues v = Shell();
    v.colourMode = colour;
    for (const std::string& text : {Door32SysText(v), DoorSysText(v)}) {
      DropFileReading r = ParseDropFile(text);
      ASSERT_TRUE(r.caller) << r.fault;
      EXPECT_EQ(r.caller->name, "JOHN SMITH");
      EXPECT_EQ(r.caller->level, 10);
      EXPECT_EQ(r.caller->node, 3);
      EXPECT_EQ(r.caller->colourMode, colour);
    }
  }
}

}  // namespace
}  // namespace qov::runtime
