/*
 * Runs menu text held in memory through ParseMenu, SplitEntryLine and ChangedSince and checks the
 * menu, globals, faults and hook calls that result, so no menu file or real file stamp is needed.
 * A menu test builds a Fixture, sets the caller, globals, stamps or hooks it cares about, calls
 * Parse and reads the members back. Globals and menu outlive a Parse call, which lets one test
 * load a start menu and then a sub-menu; it also means that the order of the calls within a test
 * matters.
 */
#include "menu/menu_file.h"

#include <gtest/gtest.h>

#include <map>

using namespace qov::menu;
using qov::platform::FileStamp;

namespace {

// Feeds a menu from lines in memory; records what the hooks were asked.
struct Fixture {
  CallerInfo caller;
  MenuGlobals globals;
  MenuHooks hooks;
  Menu menu;
  std::vector<std::string> colourLoads;
  std::map<std::string, FileStamp> stamps;
  std::string verticalLine;  // first line of the key template file; empty: none
  bool subSysop = false;

  // The hooks capture this, so a copied Fixture would still read and write the members of the one
  // it was copied from.
  Fixture() {
    // With startMenuLoad true, a menu without a HOSTMAIN line ends in NoHostMain. Tests about the
    // first load set it back themselves; menuDepth stays 0, so an "X" entry is still needed.
    globals.startMenuLoad = false;
    hooks.loadColourSchemes = [this](const std::string& dir) { colourLoads.push_back(dir); };
    hooks.readKeyTemplate = [this](const std::string&, std::string& t) {
      // Leaving t untouched plays the part of a missing template file.
      if (!verticalLine.empty()) t = verticalLine;
    };
    hooks.isSubSysop = [this](const std::string&) { return subSysop; };
    hooks.fileStamp = [this](const std::string& f) -> std::optional<FileStamp> {
      auto it = stamps.find(f);
      if (it == stamps.end()) return std::nullopt;
      return it->second;
    };
  }

  // The position is local to the call, so every Parse starts again at the first line, while
  // caller, globals and menu carry over from the call before.
  MenuParse Parse(const std::vector<std::string>& lines) {
    std::size_t next = 0;
    return ParseMenu(
        [&](std::string& line) {
          if (next == lines.size()) return false;
          line = lines[next++];
          return true;
        },
        caller, globals, hooks, menu);
  }
};

struct SplitCase {
  const char* line;
  char type, key;
  const char* text;
  const char* target;
  const char* flag;
};

class EntryLines : public ::testing::TestWithParam<SplitCase> {};

// The line is repeated in each message because the expected fields alone would not tell which case
// failed.
TEST_P(EntryLines, Split) {
  const SplitCase& c = GetParam();
  EntryFields f = SplitEntryLine(c.line);
  EXPECT_EQ(f.type, c.type) << c.line;
  EXPECT_EQ(f.key, c.key) << c.line;
  EXPECT_EQ(f.text, c.text) << c.line;
  EXPECT_EQ(f.target, c.target) << c.line;
  EXPECT_EQ(f.flag, c.flag) << c.line;
}

// With fewer than four fields the missing ones repeat the last one found: "X;Q;Goodbye" has
// "Goodbye" as text, target and flag, and a lone "X" even gives the key. With four fields the flag
// is empty instead. Key and flag lose their blanks, but "Files " and "X.EXE " keep theirs. Only
// the first letter of "Sxyz" counts as the type, and the flag takes the rest of the line, further
// semicolons included.
INSTANTIATE_TEST_SUITE_P(
    Fields, EntryLines,
    ::testing::Values(
        SplitCase{"d;a;Files;C:\\DOORS\\FIND.EXE", 'D', 'A', "Files", "C:\\DOORS\\FIND.EXE", ""},
        SplitCase{"D; a ;Files ;X.EXE ; s", 'D', 'A', "Files ", "X.EXE ", "s"},
        SplitCase{"X;Q;Goodbye", 'X', 'Q', "Goodbye", "Goodbye", "Goodbye"},
        SplitCase{"  M;2;^X2More;SUB.MNU;  U  ", 'M', '2', "^X2More", "SUB.MNU", "U"},
        SplitCase{"D;;No key;X.EXE", 'D', ' ', "No key", "X.EXE", ""},
        SplitCase{"Sxyz;R;Rules;RULES.TXT;O;extra", 'S', 'R', "Rules", "RULES.TXT", "O;extra"},
        SplitCase{"X", 'X', 'X', "X", "X", "X"},
        SplitCase{"     ", 0, ' ', "", "", ""}));

TEST(MenuFile, HeadersAndEntries) {
  Fixture f;
  // The "o" flag hides the News entry from a caller who is not new, which is what puts the blank
  // in the middle of "A Q". The blank keeps each key at the index of its entry.
  f.caller.isNewUser = false;
  MenuParse p = f.Parse({"HEAD:  ^X2Main menu  ", "PROMPT:Choose:", "SUBSYSOP: LIST.TXT",
                         "D;A;Files;FIND.EXE", "S;n;News;NEWS.TXT;o", "X;Q;Quit"});
  ASSERT_EQ(p.fault, MenuFault::None);
  EXPECT_EQ(f.menu.title, "^X2Main menu");
  EXPECT_EQ(f.menu.prompt, "Choose:");
  EXPECT_EQ(f.menu.subSysopFile, "LIST.TXT");
  ASSERT_EQ(f.menu.entries.size(), 3u);
  EXPECT_EQ(f.menu.entries[1].state, EntryState::Hidden);
  EXPECT_EQ(f.menu.keyList, "A Q");
}

TEST(MenuFile, HeadersResetAtEachLoadButTheHostDirectoryStays) {
  Fixture f;
  f.globals.startMenuLoad = true;
  ASSERT_EQ(f.Parse({"HOSTMAIN:C:\\HOST", "HEAD:Top", "X;Q;Quit"}).fault, MenuFault::None);
  EXPECT_EQ(f.globals.hostMainDir, "C:\\HOST\\");
  EXPECT_FALSE(f.globals.startMenuLoad);
  // A menu with only a "B" entry passes below the start menu, so the depth must be raised before
  // this second load.
  f.globals.menuDepth = 1;
  ASSERT_EQ(f.Parse({"B;B;Back"}).fault, MenuFault::None);
  EXPECT_EQ(f.menu.title, kDefaultTitle);
  EXPECT_EQ(f.menu.prompt, kDefaultPrompt);
  EXPECT_EQ(f.menu.subSysopFile, kDefaultSubSysopFile);
  EXPECT_EQ(f.globals.hostMainDir, "C:\\HOST\\");
}

TEST(MenuFile, HostMainDirectory) {
  Fixture f;
  f.Parse({"HOSTMAIN:C:\\HOST\\", "X;Q;Q"});
  EXPECT_EQ(f.globals.hostMainDir, "C:\\HOST\\");
  // The blank after the colon is dropped, and a backslash is added even to a path written with
  // forward slashes.
  f.Parse({"HOSTMAIN: /srv/bbs", "X;Q;Q"});
  EXPECT_EQ(f.globals.hostMainDir, "/srv/bbs\\");
  // Every HOSTMAIN line reloads the colour schemes from its directory.
  EXPECT_EQ(f.colourLoads, (std::vector<std::string>{"C:\\HOST\\", "/srv/bbs\\"}));
  // A value that fills the field gets no backslash.
  std::string full(kPathWidth, 'd');
  // The value is cut to 129 characters, which drops "tail" and leaves no room for the separator.
  // One character less, as in the next load, makes 128 plus the backslash, just 129.
  f.Parse({"HOSTMAIN:" + full + "tail", "X;Q;Q"});
  EXPECT_EQ(f.globals.hostMainDir, full);
  f.Parse({"HOSTMAIN:" + full.substr(1), "X;Q;Q"});
  EXPECT_EQ(f.globals.hostMainDir, full.substr(1) + "\\");
}

TEST(MenuFile, KeyTemplateOnlyFromTheStartMenu) {
  Fixture f;
  f.globals.startMenuLoad = true;
  f.verticalLine = "^X6(*)";
  // VERT: after HOSTMAIN: wins over the template file...
  f.Parse({"HOSTMAIN:C:\\H", "VERT:^C3[*]", "X;Q;Q"});
  EXPECT_EQ(f.globals.keyTemplate, "^C3[*]");
  // ...and a sub-menu changes nothing.
  f.globals.menuDepth = 1;
  // The first load has cleared startMenuLoad, so here neither the VERT line nor the template file
  // behind HOSTMAIN may replace "^C3[*]".
  f.Parse({"VERT:<*>", "HOSTMAIN:C:\\H", "X;Q;Q"});
  EXPECT_EQ(f.globals.keyTemplate, "^C3[*]");

  Fixture g;
  g.globals.startMenuLoad = true;
  g.verticalLine = "^X6(*)";
  // The same two headers in the other order: HOSTMAIN reads the template file when its line comes,
  // so it overwrites the earlier VERT value.
  g.Parse({"VERT:^C3[*]", "HOSTMAIN:C:\\H", "X;Q;Q"});
  EXPECT_EQ(g.globals.keyTemplate, "^X6(*)");
  Fixture h;  // no template file: HOSTMAIN leaves the template alone
  h.globals.startMenuLoad = true;
  h.Parse({"VERT:^C3[*]", "HOSTMAIN:C:\\H", "X;Q;Q"});
  EXPECT_EQ(h.globals.keyTemplate, "^C3[*]");
}

TEST(MenuFile, EmptyLineEndsTheMenu) {
  Fixture f;
  // "junk" would be an InvalidEntryType fault if it were parsed, so the absence of a fault proves
  // that reading stopped at the empty line.
  ASSERT_EQ(f.Parse({"D;A;One;A.EXE", "X;Q;Quit", "", "D;B;Never;B.EXE", "junk"}).fault,
            MenuFault::None);
  EXPECT_EQ(f.menu.entries.size(), 2u);
}

TEST(MenuFile, RejectedLines) {
  // Header names match only in upper case at the first column; otherwise the line is taken as an
  // entry, here of type H. A line of blanks is not empty, so it does not end the menu but fails as
  // an entry without a type.
  for (const char* bad : {"head:Main", " HEAD:Main", "   ", "Q;Q;Quit", "\x01garbage"}) {
    Fixture f;
    EXPECT_EQ(f.Parse({"X;Q;Quit", bad}).fault, MenuFault::InvalidEntryType) << bad;
  }
}

TEST(MenuFile, LeavingEntryChecks) {
  Fixture f;
  // At depth 0 a "B" entry is not enough, since there is no menu to go back to; at depth 1 it is.
  EXPECT_EQ(f.Parse({"B;B;Back"}).fault, MenuFault::NoExitEntry);
  f.globals.menuDepth = 1;
  EXPECT_EQ(f.Parse({"B;B;Back"}).fault, MenuFault::None);
  EXPECT_EQ(f.Parse({"D;A;Door;A.EXE"}).fault, MenuFault::NoExitOrBackEntry);
}

TEST(MenuFile, StartMenuNeedsTheHostDirectory) {
  Fixture f;
  f.globals.startMenuLoad = true;
  EXPECT_EQ(f.Parse({"X;Q;Quit"}).fault, MenuFault::NoHostMain);
  // A failed load leaves the flag set, so the next attempt still counts as the first reading of
  // the start menu.
  EXPECT_TRUE(f.globals.startMenuLoad);
}

TEST(MenuFile, SeventeenEntriesFitTheRestIsLeftOut) {
  Fixture f;
  std::vector<std::string> lines;
  for (int i = 0; i < 16; ++i) lines.push_back("S;" + std::string(1, 'A' + i) + ";T;F.TXT");
  lines.push_back("X;Q;Quit");
  ASSERT_EQ(f.Parse(lines).fault, MenuFault::None);
  EXPECT_EQ(f.menu.entries.size(), 17u);
  // A second load of the same lines must start from an empty table; if the 17 old entries stayed,
  // all the new ones would be counted as ignored.
  EXPECT_EQ(f.Parse(lines).ignoredEntries, 0);

  // Z in front makes P the 17th entry, X the 18th and Y the 19th, hence two ignored entries. The
  // HEAD line between them still applies although the table is full.
  lines.insert(lines.begin(), "S;Z;First;F.TXT");
  lines.push_back("HEAD:Still read");
  lines.push_back("S;Y;Eighteen;F.TXT");
  MenuParse p = f.Parse(lines);
  // The X entry is now the 18th: it is left out, so the menu cannot be left.
  EXPECT_EQ(p.fault, MenuFault::NoExitEntry);
  EXPECT_EQ(p.ignoredEntries, 2);
  EXPECT_EQ(f.menu.entries.size(), 17u);
  EXPECT_EQ(f.menu.title, "Still read");
  EXPECT_EQ(f.menu.keyList, "ZABCDEFGHIJKLMNOP");
}

// "S" needs both the member-list edition and a sub-sysop, "O" shows an entry to new callers only,
// and "F" marks it for them but leaves it normal for others. An unknown letter such as "Z" changes
// nothing.
TEST(MenuFile, Flags) {
  struct Row {
    const char* flag;
    bool newUser;
    bool memberList;
    bool subSysop;
    EntryState state;
  };
  const Row rows[] = {
      {"", false, true, true, EntryState::Normal},
      {"Z", true, true, true, EntryState::Normal},
      {"S", false, true, true, EntryState::Normal},
      {"s", false, true, false, EntryState::Hidden},
      {"S", false, false, true, EntryState::Hidden},  // standard edition of the host
      {"O", true, false, false, EntryState::Marked},
      {"O", false, false, false, EntryState::Hidden},
      {"F", true, false, false, EntryState::Marked},
      {"F", false, false, false, EntryState::Normal},
  };
  for (const Row& r : rows) {
    Fixture f;
    f.caller.isNewUser = r.newUser;
    f.caller.hostVersion = r.memberList ? "KM3" : "KD3";
    f.subSysop = r.subSysop;
    f.Parse({std::string("S;A;T;F.TXT;") + r.flag, "X;Q;Q"});
    // Stops the test before the indexing below could run past a short table.
    ASSERT_EQ(f.menu.entries.size(), 2u);
    EXPECT_EQ(f.menu.entries[0].state, r.state) << r.flag << r.newUser << r.memberList;
    EXPECT_EQ(f.menu.keyList[0], r.state == EntryState::Hidden ? ' ' : 'A');
  }
}

TEST(MenuFile, UpdatedFlagComparesTheStampWithTheLastCall) {
  Fixture f;
  f.caller.hostVersion = "KM3";
  // Day, month, two-digit year: 12 May 1991. FileStamp runs the other way, from the year down to
  // the second.
  f.caller.lastOn = ShortDate{12, 5, 91};
  f.stamps["SAME.TXT"] = FileStamp{1991, 5, 12, 0, 0, 1};
  f.stamps["BEFORE.TXT"] = FileStamp{1991, 5, 11, 23, 59, 59};
  f.stamps["LATER.TXT"] = FileStamp{1992, 1, 1};
  // SAME.TXT changed one second into the day of the last call and is marked; BEFORE.TXT, one
  // second before that day, is not. The "D" entry stays normal despite its later stamp, and so
  // does an entry whose file has no stamp.
  f.Parse({"S;A;T;SAME.TXT;U", "S;B;T;BEFORE.TXT;u", "M;C;T;LATER.TXT;U", "D;D;T;LATER.TXT;U",
           "S;E;T;MISSING.TXT;U", "X;Q;Q"});
  const EntryState want[] = {EntryState::Marked, EntryState::Normal, EntryState::Marked,
                             EntryState::Normal, EntryState::Normal};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(f.menu.entries[i].state, want[i]) << i;

  // The file marked above is no longer marked once the host version is not the member-list
  // edition.
  f.caller.hostVersion = "KD3";
  f.Parse({"S;A;T;SAME.TXT;U", "X;Q;Q"});
  EXPECT_EQ(f.menu.entries[0].state, EntryState::Normal);
}

TEST(MenuFile, TwoDigitYearsAcrossTheCentury) {
  // The stamp's year is cut to two digits before the comparison: 2001 becomes 1, which is later
  // than the caller's 0.
  EXPECT_TRUE(ChangedSince(FileStamp{2001, 1, 1}, ShortDate{31, 12, 0}));
  EXPECT_FALSE(ChangedSince(FileStamp{2001, 1, 1}, ShortDate{1, 1, 91}));  // 01 is before 91
  EXPECT_TRUE(ChangedSince(FileStamp{1999, 12, 31}, ShortDate{30, 12, 99}));
}

TEST(MenuFile, SubSysopTestUsesTheListNamedSoFar) {
  Fixture f;
  f.caller.hostVersion = "KM3";
  std::vector<std::string> asked;
  // Replaces the fixture's hook to record each list name. The test is made while the entry line is
  // being parsed, so the first entry is checked against the default list and only the second
  // against OTHER.LST.
  f.hooks.isSubSysop = [&](const std::string& file) {
    asked.push_back(file);
    return true;
  };
  f.Parse({"S;A;T;F;S", "SUBSYSOP:OTHER.LST", "S;B;T;F;S", "X;Q;Q"});
  EXPECT_EQ(asked, (std::vector<std::string>{"SUBSYSOP.LST", "OTHER.LST"}));
}

}  // namespace
