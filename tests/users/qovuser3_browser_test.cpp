// QOVUSER3's browser end to end: the record lines and the walk, search,
// edits and removal, with keys on standard input and the user file checked
// byte for byte afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "users/user_file_fixture.h"

using namespace qov::test;

namespace {

// The text must not be longer than width: the unsigned subtraction would wrap and the string
// constructor throw.
std::string Pad(const std::string& text, std::size_t width) {
  return text + std::string(width - text.size(), ' ');
}

// The records are chosen to differ on display: editor 1 shows as B, 3 as F and 7 as blank, and a
// date of 0 leaves its column empty.
const User kJohn{"JOHN SMITH", "SECRET", 5, true, false, 910305, false, 1};
const User kAnna{"ANNA SMITHSON", "PW", 9, false, true, 900501, true, 3};
const User kBob{"BOB JONES", "X", 1, true, true, 0, false, 7};

// The name fills 41 columns and the password 17, with one star for each character. The stored date
// 910305 is shown day first, as 5/03/91.
const std::string kJohnLine = Pad("JOHN SMITH", 41) + Pad("******", 17) + "5 A     B  5/03/91";
const std::string kAnnaLine = Pad("ANNA SMITHSON", 41) + Pad("**", 17) + "9 T H E F  1/05/90";
const std::string kBobLine = Pad("BOB JONES", 41) + Pad("*", 17) + "1 A H     ";

// One record on display with the command line under it.
std::string Shown(const std::string& line) { return kClear + line + "\r\n" + kCommands; }

// The name stored in a record of the file.
std::string NameAt(const std::string& file, std::size_t k) {
  // A record takes 73 bytes and begins with a 41-byte name field ended by a NUL, so record 1
  // starts at byte 73. A k beyond the end of the file makes substr throw.
  std::string field = file.substr(73 * k, 41);
  return field.substr(0, field.find('\0'));
}

// Each test starts with John, Anna and Bob in that order. Several Keys calls in one test run the
// program anew on the same board, so a later run sees what an earlier one wrote.
class Browser : public ::testing::Test {
 protected:
  void SetUp() override { MakeUserBoard(board_, {kJohn, kAnna, kBob}); }
  RunResult Keys(const std::string& keys, std::vector<std::string> args = {}) {
    return board_.Run(UserTool(std::move(args), keys));
  }
  std::string File() const { return board_.Read("USER.HST"); }
  Board board_;
};

// The third Return finds nothing after Bob, shows him again and turns the walk round, so the
// fourth and fifth go back to Anna and John.
TEST_F(Browser, ReturnWalksAndTurnsAtTheLastRecord) {
  auto r = Keys("\r\r\r\r\r");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, kUserBanner + Shown(kJohnLine) + Shown(kAnnaLine) + Shown(kBobLine) +
                       "\r\nNo more entries!\r\n" + Shown(kBobLine) + Shown(kAnnaLine) +
                       Shown(kJohnLine));
  // Every record was written back unchanged.
  EXPECT_EQ(File(), UserFileBytes({kJohn, kAnna, kBob}));
}

// The failed step back turns the direction forward again, which is why Return then shows Anna and
// not the message once more.
TEST_F(Browser, BackOnTheFirstRecordKeepsGoingForward) {
  auto r = Keys("B\r");
  EXPECT_EQ(r.out, kUserBanner + Shown(kJohnLine) + "\r\nNo earlier entries!\r\n" +
                       Shown(kJohnLine) + Shown(kAnnaLine));
}

TEST_F(Browser, ArrowsHomeAndEnd) {
  // End turns backward, Home forward; Right and Left step.
  auto r = Keys("\x1b[F\r\x1b[H\r\x1b[C\x1b[Dz");
  // After John, End gives Bob and Return steps back to Anna; Home gives John and Return steps on
  // to Anna; Right gives Bob and Left Anna. The unknown key z only draws Anna again.
  EXPECT_EQ(r.out, kUserBanner + Shown(kJohnLine) + Shown(kBobLine) + Shown(kAnnaLine) +
                       Shown(kJohnLine) + Shown(kAnnaLine) + Shown(kBobLine) +
                       Shown(kAnnaLine) + Shown(kAnnaLine));
}

TEST_F(Browser, QuitWritesBackAndEndsTheLine) {
  auto r = Keys("nq");
  EXPECT_EQ(r.out, kUserBanner + Shown(kJohnLine) + Shown(kAnnaLine) + "\r\n");
}

TEST_F(Browser, OptionEditsReachTheFileWhenTheRecordIsLeft) {
  // E twice takes the editor from 1 to 3. At the level prompt the x is ignored and the 7 is taken
  // at once, so the final Return walks on to the next record, and that is what writes this one.
  auto r = Keys("AHXEEVx7\r");
  User changed = kJohn;
  changed.ansi = false;
  changed.hotKeys = true;
  changed.expert = true;
  changed.editor = 3;
  changed.level = 7;
  EXPECT_EQ(File(), UserFileBytes({changed, kAnna, kBob}));
  EXPECT_NE(r.out.find(kClear + " Enter validation level : 5\b"), std::string::npos);
}

TEST_F(Browser, EditorSevenStepsToZero) {
  // End goes to Bob, whose editor is 7, the highest value, so one E wraps it to 0. The q writes
  // the record back.
  Keys("\x1b[FEq");
  User changed = kBob;
  changed.editor = 0;
  EXPECT_EQ(File(), UserFileBytes({kJohn, kAnna, changed}));
}

TEST_F(Browser, ChangesAreLostBySearchAndByTheEndOfInput) {
  // The input ends here while the changed record is still on display, so nothing is written.
  Keys("AX");
  EXPECT_EQ(File(), UserFileBytes({kJohn, kAnna, kBob}));
  auto r = Keys("AS\r");
  EXPECT_EQ(File(), UserFileBytes({kJohn, kAnna, kBob}));
  // The empty search finds the first record, read again from the file.
  EXPECT_EQ(r.out, kUserBanner + Shown(kJohnLine) +
                       Shown(Pad("JOHN SMITH", 41) + Pad("******", 17) + "5 T     B  5/03/91") +
                       kClear + "Enter name to find : " + Shown(kJohnLine));
}

TEST_F(Browser, SearchFindsTheFirstNameHoldingTheText) {
  MakeUserBoard(board_, {kBob, kAnna, kJohn});
  // The match ignores case and takes any part of a name, so "smith" stops at ANNA SMITHSON before
  // JOHN SMITH. Return alone searches for empty text even with SMITH on show, and so finds Bob,
  // the first record. When nothing matches, the x answers the message and the last record, John,
  // is shown.
  auto r = Keys("Ssmith\rS\rSzzz\rx");
  EXPECT_EQ(r.out, kUserBanner + Shown(kBobLine) + kClear + "Enter name to find : smith" +
                       Shown(kAnnaLine) + kClear + "Enter name to find : SMITH" +
                       Shown(kBobLine) + kClear + "Enter name to find : zzz" + kClear +
                       "No matching name found. Press any key." + Shown(kJohnLine));
}

TEST_F(Browser, StartsAtANameFromTheCommandLine) {
  MakeUserBoard(board_, {kBob, kAnna, kJohn});
  EXPECT_EQ(Keys("", {"smith"}).out, kUserBanner + Shown(kAnnaLine));
  // Separate arguments are joined with a space, which passes over ANNA SMITHSON; a comma below
  // does the same.
  EXPECT_EQ(Keys("", {"john", "smith"}).out, kUserBanner + Shown(kJohnLine));
  // The search text is kept for "S".
  EXPECT_EQ(Keys("S", {"john,smith"}).out,
            kUserBanner + Shown(kJohnLine) + kClear + "Enter name to find : JOHN SMITH");
  // A start name that matches nothing gives no message here, just the last record.
  EXPECT_EQ(Keys("", {"nobody"}).out, kUserBanner + Shown(kJohnLine));
}

TEST_F(Browser, LineCommands) {
  // With this argument commands are read as lines: the letter is echoed and acts at Return, and an
  // empty line shows the same record again instead of walking on.
  auto r = Keys("n\r\rq\r", {"hn"});
  EXPECT_EQ(r.out, kUserBanner + Shown(kJohnLine) + "n" + Shown(kAnnaLine) +
                       Shown(kAnnaLine) + "q\r\n");
}

// The keys are typed after U on the first record, name is what its field must hold afterwards, and
// refused tells whether the two-word message must appear.
struct NameEdit {
  std::string keys;
  std::string name;
  bool refused;
};

class NameEditTable : public ::testing::TestWithParam<NameEdit> {};

TEST_P(NameEditTable, TwoWordsInUpperCase) {
  const NameEdit& c = GetParam();
  Board b;
  MakeUserBoard(b, {kJohn, kAnna});
  auto r = b.Run(UserTool({}, "U" + c.keys + "q"));
  EXPECT_EQ(NameAt(b.Read("USER.HST"), 0), c.name);
  // The neighbour is checked as well, so a name written past its own field or into the wrong
  // record would show.
  EXPECT_EQ(NameAt(b.Read("USER.HST"), 1), "ANNA SMITHSON");
  EXPECT_EQ(r.out.find("Name must be two words. Press any key.") != std::string::npos,
            c.refused);
  EXPECT_NE(r.out.find(kClear + " Edit name : JOHN SMITH"), std::string::npos);
}

// Typing at once replaces the old name. In the second row "JOHN" is refused, k answers the message
// and "ann lee" is accepted. In the third a trailing space does not pass, and Esc after the
// message keeps the stored name.
INSTANTIATE_TEST_SUITE_P(
    Names, NameEditTable,
    ::testing::Values(NameEdit{"john smith junior\r", "JOHN SMITH JUNIOR", false},
                      NameEdit{"JOHN\rkann lee\r", "ANN LEE", true},
                      NameEdit{"john smith \rk\x1b", "JOHN SMITH", true},
                      NameEdit{"\x1b", "JOHN SMITH", false},
                      // Left, then a letter: inserted before the final H.
                      NameEdit{"\x1b[Dx\r", "JOHN SMITXH", false}));

// A one-word name the host stored cannot pass the check, yet Esc still
// leaves the edit, and the record's other changes are written.
TEST(NameEdit, EscLeavesAOneWordNameAsItWas) {
  Board b;
  User sysop{"SYSOP", "PW", 9};
  MakeUserBoard(b, {sysop});
  // The literal is split because A is a hex digit and would be read as part of the escape. Esc
  // drops the typed "john", A flips the option and q writes the record.
  auto r = b.Run(UserTool({}, "Ujohn\x1b" "Aq"));
  // Flipped from the default, as the record above does not set this field.
  sysop.ansi = !sysop.ansi;
  EXPECT_EQ(b.Read("USER.HST"), UserFileBytes({sysop}));
  EXPECT_EQ(r.out.find("Name must be two words."), std::string::npos);
}

TEST_F(Browser, PasswordIsEditedMaskedAndStoredInUpperCase) {
  auto r = Keys("Psecret2\rq");
  // The password starts at byte 41, right behind the name. The explicit length of 8 keeps the
  // closing NUL in the comparison.
  EXPECT_EQ(File().substr(41, 8), std::string("SECRET2\0", 8));
  // The typed text is in small letters, so even a brief echo of it would be found here.
  EXPECT_EQ(r.out.find("secret"), std::string::npos);
  EXPECT_NE(r.out.find(kClear + " Edit password : ******"), std::string::npos);
  Keys("Pxyz\x1bq");
  EXPECT_EQ(File().substr(41, 8), std::string("SECRET2\0", 8));
}

TEST_F(Browser, KillTheLastRecordShowsTheOneBeforeIt) {
  // End goes to Bob, K asks, the x is ignored and Y confirms. With Bob gone no record is left at
  // his place, so Anna is shown.
  auto r = Keys("\x1b[FKxY");
  EXPECT_EQ(r.out, kUserBanner + Shown(kJohnLine) + Shown(kBobLine) + kClear +
                       "Are you sure you want to Kill the user entry. Y/N " + kClear +
                       "BOB JONES Killed!\r\n" + Shown(kAnnaLine));
  EXPECT_EQ(File(), UserFileBytes({kJohn, kAnna}));
}

TEST_F(Browser, KillShowsTheRecordThatMovedIntoThePlace) {
  // Anna moves from the second place into the first, the one John held, and is shown without a
  // step.
  auto r = Keys("Ky");
  EXPECT_EQ(File(), UserFileBytes({kAnna, kBob}));
  EXPECT_EQ(r.out.substr(r.out.size() - Shown(kAnnaLine).size()), Shown(kAnnaLine));
}

TEST_F(Browser, KillAnsweredNoOrReturnKeepsTheRecord) {
  // A changes the record in memory only, and both n and Return refuse the kill. The input then
  // ends without a write, so the file must equal the original.
  auto r = Keys("AKnK\r");
  EXPECT_EQ(File(), UserFileBytes({kJohn, kAnna, kBob}));
  // The change in the buffer is still on display.
  std::string tail = kClear + "Are you sure you want to Kill the user entry. Y/N " +
                     Shown(Pad("JOHN SMITH", 41) + Pad("******", 17) + "5 T     B  5/03/91");
  ASSERT_GE(r.out.size(), tail.size());
  EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
}

TEST_F(Browser, KillTheOnlyRecordEndsWithAnEmptyFile) {
  MakeUserBoard(board_, {kJohn});
  // The x answers the last message; with no record left the program ends there with status 0.
  auto r = Keys("KYx");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, kUserBanner + Shown(kJohnLine) + kClear +
                       "Are you sure you want to Kill the user entry. Y/N " + kClear +
                       "JOHN SMITH Killed!\r\n" + kClear +
                       "No more entries in USER.HST! Press any key.");
  EXPECT_TRUE(board_.Exists("USER.HST"));
  EXPECT_EQ(File(), "");
  // The whole directory is compared, so a temporary file left behind by the rewrite would fail the
  // test.
  EXPECT_EQ(board_.List(), (std::vector<std::string>{".PURGED.LST-lock", ".USER.HST-lock", "PURGED.LST",
                                                      "QOVUSER3.CNF", "USER.HST"}));
}

// A user killed by hand is closed to sign-ups as a purged one is, and the
// sysop learns which of his lists still grant the name something.
TEST_F(Browser, KillQuarantinesTheNameAndNamesTheListsThatStillGrantIt) {
  board_.WriteText("QOVENTR3.MNU", {"HOSTMAIN:" + board_.dir(), "X;Q;Quit"});
  board_.WriteText("SUBSYSOP.LST", {"ANNA SMITHSON"});
  // The fixed clock gives the date expected in PURGED.LST. N steps to Anna, and K and Y remove
  // her.
  RunSpec spec = UserTool({}, "NKY", "1990-05-31 12:00:00");
  auto r = board_.Run(spec);
  EXPECT_EQ(File(), UserFileBytes({kJohn, kBob}));
  std::string said = "ANNA SMITHSON Killed!\r\nANNA SMITHSON is still named in " + board_.dir() +
                     "/SUBSYSOP.LST\r\n" + Shown(kBobLine);
  ASSERT_GE(r.out.size(), said.size()) << r.out;
  EXPECT_EQ(r.out.substr(r.out.size() - said.size()), said);
  EXPECT_EQ(board_.Read("PURGED.LST"), "1990-05-31 ANNA SMITHSON\r\n");
  // The list is only reported; its line for Anna must still be there.
  EXPECT_EQ(board_.Read("SUBSYSOP.LST"), "ANNA SMITHSON\r\n");
}

TEST_F(Browser, ConfirmedKillLastsWhenTheProgramIsKilledRightAfter) {
  RunSpec spec = UserTool({}, "KY");
  // With the input left open the program cannot finish by reaching its end, so the removal must
  // already be in the file when the message appears.
  spec.closeInput = false;
  spec.killAfter = "Killed!";
  auto r = board_.Run(spec);
  EXPECT_TRUE(r.killed) << r.out;
  EXPECT_EQ(File(), UserFileBytes({kAnna, kBob}));
}

TEST_F(Browser, TrailingPieceEndsTheWalk) {
  // Two records of 73 bytes and 5 more make 151, so the third read finds less than a whole record.
  // The walk then ends without a message, and the extra bytes must survive the write-backs.
  board_.WriteBytes("USER.HST", UserFileBytes({kJohn, kAnna}) + "tail!");
  auto r = Keys("\r\r\r");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, kUserBanner + Shown(kJohnLine) + Shown(kAnnaLine));
  EXPECT_EQ(File(), UserFileBytes({kJohn, kAnna}) + "tail!");
}

TEST_F(Browser, ControlCharactersInNamesNeverReachTheTerminal) {
  // The length of 12 counts the escape and bell bytes in the name; each of them is to be shown as
  // a question mark.
  User evil{std::string("EVIL\x1b[2J\x07ONE", 12), "\x1b]0;x\x07"};
  MakeUserBoard(board_, {evil});
  // Shown on the record line, in the kill message and in the name editor.
  auto r = Keys("KYx");
  // The whole output is searched, so the program's own screen clearing must contain no escape byte
  // either.
  EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
  EXPECT_EQ(r.out.find('\x07'), std::string::npos);
  EXPECT_NE(r.out.find("EVIL?[2J?ONE Killed!"), std::string::npos);
  MakeUserBoard(board_, {evil});
  r = Keys("U\x1bx");
  EXPECT_NE(r.out.find(" Edit name : EVIL?[2J?ONE"), std::string::npos);
  EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
  EXPECT_EQ(r.out.find('\x07'), std::string::npos);
  EXPECT_NE(r.out.find("EVIL?[2J?ONE"), std::string::npos);
}

struct CharsetCase {
  const char* lcAll;
  std::string name;  // as the terminal gets it
};

// gtest prints the parameter with this in its messages; without it the struct would appear as raw
// bytes.
void PrintTo(const CharsetCase& c, std::ostream* os) { *os << c.lcAll; }

class UserToolCharset : public ::testing::TestWithParam<CharsetCase> {};

// The locale decides, as for every sysop tool: UTF-8 letters in their
// columns, or on a raw terminal no byte it may take for an 8-bit control.
TEST_P(UserToolCharset, TheLocaleDecides) {
  Board b;
  // In code page 437 the bytes 0x82 and 0x9A are e acute and U umlaut.
  MakeUserBoard(b, {User{"JOS\x82 M\x9aLLER", "PW", 5, true, false, 910305}});
  RunSpec spec = UserTool({}, "q");
  spec.env = {{"LC_ALL", GetParam().lcAll}};
  // Removed so that nothing inherited from the environment can decide in place of LC_ALL.
  spec.unsetEnv = {"QOV_CHARSET", "LANG", "LC_CTYPE"};
  auto r = b.Run(spec);
  // The name has 11 characters, and 30 spaces bring it to the 41 columns. In UTF-8 it takes 13
  // bytes with the same 30 spaces, so the padding must count characters and not bytes.
  EXPECT_NE(r.out.find(GetParam().name + std::string(30, ' ') + "**"), std::string::npos) << r.out;
  if (std::string_view(GetParam().lcAll) == "C") {
    for (unsigned char c : r.out) EXPECT_FALSE(c >= 128 && c < 160) << int(c);
  }
}

// The tests get names of their own because gtest does not accept the dot and dash of "C.UTF-8" in
// one.
INSTANTIATE_TEST_SUITE_P(Locales, UserToolCharset,
                         ::testing::Values(CharsetCase{"C.UTF-8", "JOS\xc3\xa9 M\xc3\x9cLLER"},
                                           CharsetCase{"C", "JOSe MULLER"}),
                         [](const auto& info) { return info.index == 0 ? "Utf8" : "Raw"; });

TEST(UserToolStart, UsageAndStartUpFailures) {
  Board b;
  // The configuration is looked for before the switches are acted on, so even a request for help
  // fails without it.
  auto r = b.Run(UserTool({"/h"}));
  EXPECT_EQ(r.out, kUserBanner + "Unable to find QOVUSER3.CNF configuration file\r\n\r\n");
  b.WriteText("QOVUSER3.CNF", {b.dir(), "ignored"});
  std::string missing = kUserBanner + "Unable to find " + b.dir() + "\\USER.HST\r\n\r\n";
  EXPECT_EQ(b.Run(UserTool({})).out, missing);
  // An empty user file is refused just like a missing one, and must not be changed by the attempt.
  b.WriteBytes("USER.HST", "");
  EXPECT_EQ(b.Run(UserTool({})).out, missing);
  EXPECT_EQ(b.Read("USER.HST"), "");
  // The help text comes only once the configuration and a user file with a record are both in
  // place.
  b.WriteBytes("USER.HST", UserBytes(kJohn));
  EXPECT_EQ(b.Run(UserTool({"/H"})).out,
            kUserBanner +
                "\r\nCorrect Syntax is:-\r\n\r\n"
                "QOVUSER3 (<name>) (/N:nnnn) (/P:nnnn)\r\n\r\n"
                "<name> is optional and may be the name or any part of a User's name\r\n"
                "/N:nnn is optional and will delete all Users who last used the service \r\n"
                "       'nnnn' or more days previously, without prompting.\r\n"
                "/P:nnn is optional and will delete all Users who last used the service \r\n"
                "       'nnnn' or more days previously, prompting for each entry.\r\n\r\n");
}

TEST(UserToolStart, ConfigurationFoundAlongPath) {
  Board b;
  b.MakeDir("etc");
  b.MakeDir("bbs");
  // The board directory itself holds no configuration. The one found through PATH names bbs in its
  // first line, and the user file is read from there, not from beside the configuration.
  b.WriteText("etc/QOVUSER3.CNF", {b.Path("bbs")});
  b.WriteBytes("bbs/USER.HST", UserBytes(kJohn));
  RunSpec spec = UserTool({});
  spec.env = {{"PATH", b.Path("etc")}};
  EXPECT_EQ(b.Run(spec).out, kUserBanner + Shown(kJohnLine));
}

}  // namespace
