// Commands on the message shown: kill, the flags, subject, author and
// addressee with their checks, the text editor, validation and member lists.
#include <filesystem>

#include "messages/mess_board.h"

namespace qov::test {
namespace {

const std::string kEnd = "\x1b[F";

class ChangeTest : public MessTest {
 protected:
  // Single-area base of n messages with their texts.
  void Five(int n = 5) {
    SingleArea();
    std::vector<Msg> msgs;
    for (std::uint16_t t = 1; t <= n; ++t) {
      msgs.push_back(Msg{.text = t});
      board.WriteBytes("MSG/" + std::to_string(t) + ".MSG", "text " + std::to_string(t));
    }
    Index("", msgs);
  }
  std::vector<int> TextNumbers() {
    std::vector<int> out;
    for (const Msg& m : ReadIndex()) out.push_back(m.text);
    return out;
  }
};

TEST_F(ChangeTest, KillTravellingForward) {
  Five();
  Mess({"/A"}, "G3\rKYQ");
  EXPECT_EQ(TextNumbers(), (std::vector<int>{1, 2, 4, 5}));
  EXPECT_FALSE(board.Exists("MSG/3.MSG"));
  EXPECT_EQ(board.Read("MSG/4.MSG"), "text 4");
  EXPECT_TRUE(Find(" Message: 3   [4]"));
  EXPECT_TRUE(SawPopup(" Are you sure you wish to Kill the message? Y/N : Y"));
}

TEST_F(ChangeTest, KillTravellingBackward) {
  Five();
  Mess({"/A"}, kEnd + "BKYQ");
  EXPECT_EQ(TextNumbers(), (std::vector<int>{1, 2, 3, 5}));
  EXPECT_EQ(Shown(), (std::vector<int>{1, 5, 4, 3}));
  EXPECT_TRUE(Find(" Message: 3   [3]"));
  EXPECT_FALSE(board.Exists("MSG/4.MSG"));
}

// After the last message is killed the end-of-list question stands over an
// empty header with the new total.
TEST_F(ChangeTest, KillTheLastMessageClearsItFromTheScreen) {
  Five(3);
  Mess({"/A"}, kEnd + "KYY");
  const ScreenFrame* f = Find(" No More Msgs. Quit Y/N? N");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Row(0), std::string(65, ' ') + "Total: 2");
  for (int row = 1; row <= 9; ++row) EXPECT_EQ(f->Row(row), "") << row;
  EXPECT_EQ(TextNumbers(), (std::vector<int>{1, 2}));
}

TEST_F(ChangeTest, KillTheOnlyMessageEndsTheArea) {
  Five(1);
  RunResult r = Mess({"/A"}, "KY");
  EXPECT_FALSE(board.Exists("MESSAGE.IDX"));
  EXPECT_FALSE(board.Exists("MSG/1.MSG"));
  EXPECT_EQ(r.out, "Finished with QOVMESS3 V3.56\r\n");
}

TEST_F(ChangeTest, NoToKillDropsTheChanges) {
  SingleArea();
  Index("", {Msg{.text = 1, .to = "MARY"}, Msg{.text = 2}});
  Mess({"/A"}, "RKNQ");
  EXPECT_TRUE(Find("< Received >"));
  EXPECT_FALSE(ReadIndex()[0].received);
  EXPECT_EQ(TextNumbers(), (std::vector<int>{1, 2}));
}

TEST_F(ChangeTest, ReceivedAndPrivate) {
  SingleArea();
  Index("", {Msg{.text = 1, .to = "ALL"}, Msg{.text = 2, .to = "MARY"}});
  std::string before = board.Read("MESSAGE.IDX");
  Mess({"/A"}, "RQ");
  EXPECT_EQ(board.Read("MESSAGE.IDX"), before);
  Mess({"/A"}, "NRPQ");
  EXPECT_TRUE(ReadIndex()[1].received);
  EXPECT_TRUE(ReadIndex()[1].priv);
  EXPECT_TRUE(Find("< PRIVATE >  < Received >"));
}

TEST_F(ChangeTest, PrivateNotAllowedInTheArea) {
  MultiArea({"A;0;Open;N"});
  Index("A/", {Msg{.text = 1, .to = "MARY"}, Msg{.text = 2, .to = "MARY", .priv = true}});
  Mess({"/A"}, "PxNPQq\r");
  EXPECT_TRUE(SawPopup(Centred("Private Messages not allowed. Press any key.")));
  EXPECT_FALSE(ReadIndex("A/")[0].priv);
  EXPECT_FALSE(ReadIndex("A/")[1].priv);
}

TEST_F(ChangeTest, SubjectEdit) {
  Five(1);
  Mess({"/A"}, "SNew subject\rQ");
  EXPECT_TRUE(SawPopup("Subject : Hello"));
  EXPECT_TRUE(Find("\x10 Edit Subject Heading \x11"));
  EXPECT_EQ(ReadIndex()[0].subject, "New subject");
  Mess({"/A"}, "SOther\x1bQ");
  EXPECT_EQ(ReadIndex()[0].subject, "New subject");
}

// A caller reads his message while the sysop has it on screen (here while
// the sysop's editor runs): the sysop's later subject edit keeps the
// caller's received mark.
TEST_F(ChangeTest, SubjectEditKeepsAReceivedMarkSetMeanwhile) {
  board.WriteScript("mark.sh",
                    "printf '\\001' | dd of=\"$(dirname \"$0\")/MESSAGE.IDX\" bs=1 seek=136 "
                    "conv=notrunc 2>/dev/null\n");
  SingleArea("EDITOR: " + board.Path("mark.sh") + "\r\n");
  Index("", {Msg{.text = 1, .to = "MARY JONES"}});
  board.WriteBytes("MSG/1.MSG", "text\r\n");
  Mess({"/A"}, "ESNew subject\rQ");
  ASSERT_EQ(ReadIndex().size(), 1u);
  EXPECT_EQ(ReadIndex()[0].subject, "New subject");
  EXPECT_TRUE(ReadIndex()[0].received);
}

TEST_F(ChangeTest, FromStoresTheSysopNameAndTidiesNames) {
  Five(2);
  Users({{"JOHN SMITH", 9}});
  Mess({"/A"}, "Fsysop\rN" "F  john    smith  \rQ");
  EXPECT_EQ(ReadIndex()[0].from, "JOHN SMITH");
  EXPECT_EQ(ReadIndex()[1].from, "JOHN SMITH");
  EXPECT_TRUE(Find("\x10 Edit Message Source \x11"));
}

TEST_F(ChangeTest, ToRefusesTheSysopAndKeepsTheOldName) {
  Five(1);
  Users({{"MARY JONES", 0}});
  // Refused names never reach the index, even when R marks the header later.
  Mess({"/A"}, "Tsysop\rTjohn\rRQ");
  EXPECT_EQ(ReadIndex()[0].to, "ALL");
  EXPECT_TRUE(Find("\x10 Edit Message Destination \x11"));
  Mess({"/A"}, "Tmary   jones\rQ");
  EXPECT_EQ(ReadIndex()[0].to, "MARY JONES");
  // An unknown user is taken only on yes.
  Mess({"/A"}, "Tbob\rNRQ");
  EXPECT_TRUE(SawPopup(" User not found. Still Create/Edit Y/N? : Y"));
  EXPECT_EQ(ReadIndex()[0].to, "MARY JONES");
  Mess({"/A"}, "Tbob\rYQ");
  EXPECT_EQ(ReadIndex()[0].to, "BOB");
}

TEST_F(ChangeTest, EditCreatesABlankTextAndShowsTheResult) {
  SingleArea(EditorLine());
  Index("", {Msg{.text = 3, .to = "JOHN SMITH"}, Msg{.text = 4}});
  Mess({"/A"}, "ENNQ");
  EXPECT_EQ(board.Read("seen.txt"), " ");
  EXPECT_EQ(board.Read("MSG/3.MSG"), " edited\r\n");
  EXPECT_TRUE(Find(" edited"));
  // The next step shows the edited message once more, read again from the
  // index (now received), then goes on.
  EXPECT_EQ(Shown(), (std::vector<int>{1, 1, 2}));
  EXPECT_TRUE(Find(" Message: 1   [3] < Received >"));
}

TEST_F(ChangeTest, OnACallersLineTheTextIsEditedWithoutRunningAnything) {
  // A sub-sysop on a caller's line: the EDITOR: program is never started,
  // even a missing one is no obstacle, and what he types is only text.
  extraEnv = {{"QOV_NODE", "1"}};
  for (const std::string& editor : {EditorLine(), "EDITOR: " + board.Path("nothere") + "\r\n"}) {
    SCOPED_TRACE(editor);
    SingleArea(editor);
    std::filesystem::remove(board.Path("MSG/3.MSG"));
    Index("", {Msg{.text = 3, .to = "JOHN SMITH"}, Msg{.text = 4}});
    RunResult r = Mess({"/A"}, "E:!touch pwned\r/\rS\rNNQ");
    EXPECT_NE(r.out.find("Type your text."), std::string::npos) << r.out;
    EXPECT_FALSE(board.Exists("seen.txt"));
    EXPECT_FALSE(board.Exists("pwned"));
    EXPECT_EQ(board.Read("MSG/3.MSG"), " \r\n:!touch pwned\r\n");
    EXPECT_TRUE(Find(":!touch pwned"));
  }
  // Leaving without saving keeps the text as it was.
  Mess({"/A"}, "Eanother\r/\rQ\rY\rNNQ");
  EXPECT_EQ(board.Read("MSG/3.MSG"), " \r\n:!touch pwned\r\n");
}

TEST_F(ChangeTest, EditorMissingOrNotStarting) {
  SingleArea("EDITOR: " + board.Path("nothere") + "\r\n");
  Index("", {Msg{}});
  Mess({"/A"}, "ExQ");
  EXPECT_TRUE(SawPopup(Centred("Editor not found. Press any key.")));
  EXPECT_FALSE(board.Exists("MSG/1.MSG"));

  board.WriteBytes("broken", "#!/nonexistent/interpreter\n");
  std::filesystem::permissions(board.Path("broken"), std::filesystem::perms::owner_all);
  SingleArea("EDITOR: " + board.Path("broken") + "\r\n");
  Mess({"/A"}, "ExQ");
  EXPECT_TRUE(SawPopup(Centred("Not enough memory for Editor. Press any key.")));
  EXPECT_EQ(board.Read("MSG/1.MSG"), " ");
}

TEST_F(ChangeTest, InsufficientLevelIsRaisedInTheValidateBox) {
  MultiArea({"A;5;Five"});
  Index("A/", {Msg{}});
  Users({{"FRED BLOGGS", 1}, {"MARY JONES", 2}});
  Mess({"/A"}, "Tmary jones\rY5\rQq\r");
  EXPECT_TRUE(SawPopup(" Insufficient Validation level. Validate Y/N? : Y"));
  EXPECT_TRUE(Find("\x10 Validate \x11"));
  EXPECT_TRUE(SawPopup("MARY JONES : 5"));
  EXPECT_EQ(ReadIndex("A/")[0].to, "MARY JONES");
  std::string users = board.Read("USER.HST");
  EXPECT_EQ(users[73 + 58], 5);
  // V on the author: a letter stores 9; the rest of the record is kept.
  Mess({"/A"}, "VA\rQq\r");
  users = board.Read("USER.HST");
  EXPECT_EQ(users[58], 9);
  EXPECT_EQ(users.substr(0, 58), UserBytes("FRED BLOGGS", 1).substr(0, 58));
  EXPECT_EQ(users.substr(73), UserBytes("MARY JONES", 5));
}

// A level the host set above 9 shows as 9 in the one-character field; only
// a typed character changes it.
TEST_F(ChangeTest, ValidateKeepsAHostLevelUnlessTyped) {
  SingleArea();
  Index("", {Msg{.from = "FRED BLOGGS"}});
  struct Case { int level; const char* keys; int stored; };
  for (const Case& c : {Case{200, "V\rQ", 200}, Case{200, "V5\rQ", 5}, Case{200, "V\x1bQ", 200}, Case{200, "V9\rQ", 9},
                        Case{3, "V\rQ", 3}, Case{3, "VA\rQ", 9}}) {
    Users({{"FRED BLOGGS", c.level}});
    Mess({"/A"}, c.keys);
    EXPECT_EQ(static_cast<unsigned char>(board.Read("USER.HST")[58]), c.stored) << c.keys;
  }
}

TEST_F(ChangeTest, MissingUserFileEndsTheRun) {
  Five(1);
  std::string before = board.Read("MESSAGE.IDX");
  RunResult r = Mess({"/A"}, "Tmary\rQ");
  EXPECT_EQ(r.out, " Error opening USER.HST.\r\n\r\n");
  EXPECT_EQ(board.Read("MESSAGE.IDX"), before);
}

TEST_F(ChangeTest, MemberLists) {
  MultiArea({"A;0;Club;;MEMBERS.LST", "B;0;Open"});
  Index("A/", {Msg{}});
  Users({{"FRED BLOGGS", 0}, {"MARY JONES", 0}, {"JOHN SMITH", 0}});
  board.WriteBytes("MEMBERS.LST", "JOHN SMITH (TREASURER)\r\nFred Bloggs");
  // MARY JONES is not a member: added on yes; FRED BLOGGS is already there;
  // area 7 does not exist; area 2 has no list.
  Mess({"/A"}, "Tmary jones\rY1\r" "I1\rx" "I7\rx" "I2\rx" "Qq\r");
  EXPECT_TRUE(SawPopup(" User not in Member List. Add to list Y/N : Y"));
  EXPECT_TRUE(Find("\x10 Add to Member List \x11"));
  EXPECT_EQ(board.Read("MEMBERS.LST"), "JOHN SMITH (TREASURER)\r\nFred Bloggs\r\nMARY JONES\r\n");
  EXPECT_EQ(ReadIndex("A/")[0].to, "MARY JONES");
  EXPECT_TRUE(SawPopup(Centred("User is already in the List. Press any key.")));
  EXPECT_TRUE(SawPopup(Centred("No such Area. Press any key.")));
  EXPECT_TRUE(SawPopup(Centred("No Member list for this Area. Press any key.")));
}

// An author name with a line end in it (a damaged or forged header) adds
// one line to the member list, not a second member.
TEST_F(ChangeTest, MemberListGetsOneLinePerName) {
  MultiArea({"A;0;Club;;MEMBERS.LST"});
  Index("A/", {Msg{.from = "EVIL\r\nSYS OP"}});
  board.WriteBytes("MEMBERS.LST", "OLD MEMBER\r\n");
  Mess({"/A"}, "I1\rQ");
  EXPECT_EQ(board.Read("MEMBERS.LST"), "OLD MEMBER\r\nEVIL??SYS OP\r\n");
}

TEST_F(ChangeTest, MemberListMissing) {
  MultiArea({"A;0;Club;;MEMBERS.LST"});
  Index("A/", {Msg{}});
  Users({{"MARY JONES", 0}});
  // Testing membership only tells; adding to the missing list ends the run.
  RunResult r = Mess({"/A"}, "Tmary jones\rxY1\r");
  EXPECT_TRUE(SawPopup(Centred("Unable to find Member list. Press any key.")));
  EXPECT_EQ(r.out, "\r\nUnable to find " + board.dir() + "\\MEMBERS.LST\r\n");
  EXPECT_EQ(ReadIndex("A/")[0].to, "ALL");
}

TEST_F(ChangeTest, NamesAreCutTo40Characters) {
  Five(1);
  Users({});
  Mess({"/A"}, "T" + std::string(45, 'x') + "\rYQ");
  EXPECT_EQ(ReadIndex()[0].to, std::string(40, 'X'));
}

TEST_F(ChangeTest, EndOfInputWritesNoHalfHeader) {
  SingleArea();
  Index("", {Msg{.text = 1, .to = "MARY"}});
  std::string before = board.Read("MESSAGE.IDX");
  // Input ends inside the subject box, after R changed the copy.
  RunResult r = Mess({"/A"}, "RSNew sub");
  EXPECT_EQ(board.Read("MESSAGE.IDX"), before);
  EXPECT_EQ(r.exitCode, 0);
}

TEST_F(ChangeTest, IncludeInSingleAreaModeDoesNothing) {
  Five(1);
  Mess({"/A"}, "IQ");
  EXPECT_EQ(Popups(), std::vector<std::string>{});
}

// The disk fills up (beyond 100 KB) while K rewrites a 284 KB index, or
// while a name is added to a member list of 110 KB: the sysop is told and
// the files stay as they were.
class FullDiskTest : public ChangeTest {
 protected:
  RunResult MessFull(const std::string& keys) { return MessUnder(kFullDisk, {"/A"}, keys); }
};

TEST_F(FullDiskTest, KillThatCannotBeWrittenIsReported) {
  SingleArea();
  std::vector<Msg> msgs;
  for (std::uint16_t t = 1; t <= 2000; ++t) msgs.push_back(Msg{.text = t});
  Index("", msgs);
  board.WriteBytes("MSG/1.MSG", "text");
  std::string before = board.Read("MESSAGE.IDX");
  MessFull("KY\rQ");
  EXPECT_TRUE(SawPopup(Centred("Unable to remove the message. Press any key.")));
  EXPECT_EQ(board.Read("MESSAGE.IDX"), before);
  EXPECT_TRUE(board.Exists("MSG/1.MSG"));
}

TEST_F(FullDiskTest, MemberListThatCannotBeWrittenIsReported) {
  MultiArea({"A;0;Club;;MEMBERS.LST"});
  Index("A/", {Msg{.from = "MARY JONES"}});
  Users({{"MARY JONES", 0}});
  std::string members;
  while (members.size() < 110 * 1024) members += "SOME MEMBER\r\n";
  board.WriteBytes("MEMBERS.LST", members);
  MessFull("I1\r\rQ");
  EXPECT_TRUE(SawPopup(Centred("Unable to write the Member list. Press any key.")));
  EXPECT_EQ(board.Read("MEMBERS.LST"), members);
}

}  // namespace
}  // namespace qov::test
