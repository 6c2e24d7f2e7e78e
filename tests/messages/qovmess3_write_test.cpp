// New messages: answers with quoting, new messages, copies, copies to
// users and the first message of an empty area.
#include "messages/mess_board.h"

namespace qov::test {
namespace {

// The year counts from 1900: 126 * 10000 + 5 * 100 + 31 = 1260531.
constexpr std::uint32_t kToday = 1260531;  // 31 May 2026, the tests' clock
constexpr std::uint32_t kNoon = 12 * 3600;

class WriteTest : public MessTest {
 protected:
  // One message from FRED BLOGGS to the sysop, with a reserved word, and an
  // answer marker.
  void Original(const std::string& marker, const std::string& from = "FRED BLOGGS") {
    SingleArea(EditorLine() + "ANSWER: " + marker + "\r\n");
    // The four reserved bytes are not zero, so that a test can tell bytes carried over into an
    // answer from bytes left at zero.
    Index("", {Msg{.text = 1, .from = from, .to = "JOHN SMITH", .subject = "Plans",
                   .reserved = "\x01\x02\x03\x04"}});
    // Four kinds of input for quoting: a plain line, an empty line, a line that is already a quote
    // and a last plain line. Only the two plain lines come back quoted.
    board.WriteBytes("MSG/1.MSG", "See you at eight\r\n\r\nJS> old text\r\nok\r\n");
    Users({{"FRED BLOGGS", 0}, {"MARY JONES", 0}});
  }
};

TEST_F(WriteTest, AnswerQuotesWithInitials) {
  Original("%>%");
  Mess({"/A"}, "A\rNQ");
  // seen.txt holds what the editor was given. The stored text is the same with the line "edited"
  // added by the editor, so the pair shows that quoting comes before editing and that the edited
  // result is kept.
  EXPECT_EQ(board.Read("seen.txt"), "FB> See you at eight\r\nFB> ok\r\n");
  EXPECT_EQ(board.Read("MSG/2.MSG"), "FB> See you at eight\r\nFB> ok\r\nedited\r\n");
  std::vector<Msg> idx = ReadIndex();
  ASSERT_EQ(idx.size(), 2u);
  const Msg& a = idx[1];
  EXPECT_EQ(a.text, 2);
  // An answer stays in the thread of the message it answers, here 1, and does not start one,
  // though its own text number is 2.
  EXPECT_EQ(a.thread, 1);
  EXPECT_EQ(a.from, "JOHN SMITH");
  EXPECT_EQ(a.to, "FRED BLOGGS");
  EXPECT_EQ(a.subject, "Plans");
  EXPECT_FALSE(a.starts);
  EXPECT_FALSE(a.received);
  EXPECT_FALSE(a.priv);
  EXPECT_EQ(a.date, kToday);
  EXPECT_EQ(a.time, kNoon);
  // An answer takes over the reserved bytes of the original. A message made with M gets four zero
  // bytes instead, see MakeInAnAreaWithoutPrivateMessages.
  EXPECT_EQ(a.reserved, "\x01\x02\x03\x04");
  EXPECT_TRUE(SawPopup("Private Y/N? : N"));
  // The browser goes on with the message after the one answered.
  EXPECT_TRUE(Find(" Message: 2   [2]"));
}

TEST_F(WriteTest, AnswerWithATwoCharacterMarkerHasNoInitials) {
  Original(">>");
  Mess({"/A"}, "A\rYQ");
  EXPECT_EQ(board.Read("seen.txt"), ">> See you at eight\r\n>> ok\r\n");
  // The Y typed after RETURN makes this answer private; the same place holds N in the test above.
  EXPECT_TRUE(ReadIndex()[1].priv);
}

TEST_F(WriteTest, AnswerWithoutMarkerStartsWithOneBlank) {
  Original("");
  Mess({"/A"}, "A\rNQ");
  // Without a marker nothing is quoted, yet the editor is handed a file with one blank in it, not
  // an empty one.
  EXPECT_EQ(board.Read("seen.txt"), " ");
}

TEST_F(WriteTest, AnsweringTheSysopsOwnMessageWritesNothing) {
  Original(">", "JOHN SMITH");
  Mess({"/A"}, "A\rQ");
  EXPECT_EQ(ReadIndex().size(), 1u);
  EXPECT_FALSE(board.Exists("MSG/2.MSG"));
  // No seen.txt means that the editor was not even started, so the refusal comes before any text
  // is written.
  EXPECT_FALSE(board.Exists("seen.txt"));
}

TEST_F(WriteTest, MakeInAnAreaWithoutPrivateMessages) {
  MultiArea({"A;0;Closed;N"}, EditorLine());
  // The only message has text number 4, so the new one must become 5 although it is second in the
  // index. The bytes 9 must not leak into the new header.
  Index("A/", {Msg{.text = 4, .reserved = "\x09\x09\x09\x09"}});
  Users({{"MARY JONES", 0}});
  // No key answers a question about privacy between the subject and Q. If the area asked for it,
  // the Q would be taken as the answer. The name is typed in lower case and stored in upper case.
  Mess({"/A"}, "Mmary jones\rMeeting\rQq\r");
  std::vector<Msg> idx = ReadIndex("A/");
  ASSERT_EQ(idx.size(), 2u);
  EXPECT_EQ(idx[1].text, 5);
  EXPECT_EQ(idx[1].thread, 5);
  EXPECT_TRUE(idx[1].starts);
  EXPECT_EQ(idx[1].from, "JOHN SMITH");
  EXPECT_EQ(idx[1].to, "MARY JONES");
  EXPECT_EQ(idx[1].subject, "Meeting");
  EXPECT_FALSE(idx[1].priv);
  EXPECT_EQ(idx[1].reserved, std::string(4, '\0'));
  EXPECT_EQ(board.Read("seen.txt"), " ");
  EXPECT_EQ(board.Read("A/5.MSG"), " edited\r\n");
  for (const std::string& p : Popups()) EXPECT_EQ(p.find("Private"), std::string::npos) << p;
  EXPECT_TRUE(Find(" Message: 2   [5]"));
}

TEST_F(WriteTest, MakeWithoutEditorRefusesAtOnce) {
  // The editor's path names a file that the test does not create. One popup, closed by x, is all
  // that M may bring.
  SingleArea("EDITOR: " + board.Path("none") + "\r\n");
  Index("", {Msg{}});
  std::string before = board.Read("MESSAGE.IDX");
  Mess({"/A"}, "MxQ");
  EXPECT_EQ(Popups().size(), 1u);
  EXPECT_EQ(board.Read("MESSAGE.IDX"), before);
}

TEST_F(WriteTest, TextThatCannotBeCreatedWritesNoHeader) {
  // The editor script exists and succeeds, so a missing editor cannot be the cause of the failure.
  // HOSTMESS below names a directory that is not made, and that is what stops the text.
  board.WriteScript("edit.sh", "true\n");
  board.WriteBytes("QOVMESS3.CNF", "HOSTMAIN: " + board.dir() + "\r\nHOSTMESS: " +
                                       board.Path("gone") + "\r\nSYSOP: JOHN SMITH\r\n" +
                                       "VERSION: 3\r\nEDITOR: " + board.Path("edit.sh") + "\r\n");
  Index("", {Msg{}});
  Users({{"MARY JONES", 0}});
  Mess({"/A"}, "Mmary jones\rHi\rNxQ");
  EXPECT_TRUE(SawPopup(Centred("Unable to create message text. Press any key.")));
  // The header must not be added when its text could not be created, or the index would point to a
  // text that is not there.
  EXPECT_EQ(ReadIndex().size(), 1u);
}

TEST_F(WriteTest, CopyToAnotherAddressee) {
  SingleArea();
  std::vector<Msg> msgs;
  for (std::uint16_t t = 1; t <= 5; ++t) msgs.push_back(Msg{.text = t});
  msgs[4].to = "MARY JONES";
  msgs[4].priv = true;
  Index("", msgs);
  board.WriteBytes("MSG/5.MSG", "Dear Mary\r\n");
  Users({{"FRED BLOGGS", 0}});
  Mess({"/A"}, "G5\r=fred bloggs\rQ");
  std::vector<Msg> idx = ReadIndex();
  ASSERT_EQ(idx.size(), 6u);
  EXPECT_EQ(idx[5].text, 6);
  EXPECT_EQ(idx[5].thread, 6);
  EXPECT_EQ(idx[5].to, "FRED BLOGGS");
  // The sender is not the sysop, who makes the copy. The private mark also stays, while number,
  // thread and date are new, and the first line of the text names the former addressee.
  EXPECT_EQ(idx[5].from, "FRED BLOGGS");
  EXPECT_TRUE(idx[5].priv);
  EXPECT_TRUE(idx[5].starts);
  EXPECT_EQ(idx[5].date, kToday);
  EXPECT_EQ(board.Read("MSG/6.MSG"), "(COPY OF MESSAGE TO : MARY JONES)\r\n\r\nDear Mary\r\n");
  EXPECT_TRUE(Find(" Message: 6   [6]"));
}

// After the counter wrapped the next number may be taken: a new message
// passes over numbers that headers use and texts that exist.
TEST_F(WriteTest, NewMessagesTakeNoNumberInUse) {
  SingleArea();
  // The highest number is 65535, and one more wraps to 0 in 16 bits. Text 0 exists, 1 and 2 have
  // both header and text, so 3 is the first free number.
  Index("", {Msg{.text = 1}, Msg{.text = 2}, Msg{.text = 65535}});
  // Each text contains its own path, which shows below both which text was copied and that none
  // was overwritten.
  for (const char* t : {"MSG/0.MSG", "MSG/1.MSG", "MSG/2.MSG", "MSG/65535.MSG"}) board.WriteBytes(t, t);
  Mess({"/A"}, "\x1b[F=all\rQ");
  std::vector<Msg> idx = ReadIndex();
  ASSERT_EQ(idx.size(), 4u);
  EXPECT_EQ(idx[3].text, 3);
  EXPECT_EQ(board.Read("MSG/3.MSG"), "(COPY OF MESSAGE TO : ALL)\r\n\r\nMSG/65535.MSG");
  for (const char* t : {"MSG/0.MSG", "MSG/1.MSG", "MSG/2.MSG"}) EXPECT_EQ(board.Read(t), t);
}

// The sysop's name counts in upper case, as the message base keeps names:
// his new mail is found and what he writes is from him in upper case.
TEST_F(WriteTest, SysopNameInAnyCase) {
  SingleArea(EditorLine());
  std::string cnf = board.Read("QOVMESS3.CNF");
  // 17 is the length of the text searched for. SingleArea must write the line in just this form:
  // if it is not found, replace throws std::out_of_range.
  cnf.replace(cnf.find("SYSOP: JOHN SMITH"), 17, "SYSOP: John Smith");
  board.WriteBytes("QOVMESS3.CNF", cnf);
  Index("", {Msg{.text = 1, .to = "JOHN SMITH"}});
  Mess({}, "Q");
  EXPECT_EQ(Shown(), std::vector<int>{1});
  EXPECT_TRUE(ReadIndex()[0].received);
  Mess({"/A"}, "Mall\rHi\rQ");
  std::vector<Msg> idx = ReadIndex();
  ASSERT_EQ(idx.size(), 2u);
  EXPECT_EQ(idx[1].from, "JOHN SMITH");
}

TEST_F(WriteTest, CopiesToUsersYesNoYes) {
  SingleArea();
  Index("", {Msg{.text = 1, .from = "FRED BLOGGS", .to = "MARY JONES"}});
  board.WriteBytes("MSG/1.MSG", "News for all\r\n");
  Users({{"FRED BLOGGS", 0}, {"ANN LEE", 0}, {"MARY JONES", 0}, {"JOHN SMITH", 0},
         {"BOB KING", 0}, {"CAT DAY", 0}});
  // J starts the copies; Y, N and Y answer for ANN LEE, BOB KING and CAT DAY; the last Y answers
  // the question about quitting.
  Mess({"/A"}, "JYNYY");
  std::vector<std::string> asked;
  for (const std::string& p : Popups())
    if (p.rfind("Send to ", 0) == 0) asked.push_back(p);
  // The Y at the end of each popup is the offered default, not the answer: BOB KING shows it too
  // and gets no copy. The sender, the addressee and the sysop are not asked about.
  EXPECT_EQ(asked, (std::vector<std::string>{"Send to ANN LEE Y/N ? Y", "Send to BOB KING Y/N ? Y",
                                             "Send to CAT DAY Y/N ? Y"}));
  std::vector<Msg> idx = ReadIndex();
  ASSERT_EQ(idx.size(), 3u);
  EXPECT_EQ(idx[1].text, 2);
  EXPECT_EQ(idx[1].to, "ANN LEE");
  EXPECT_EQ(idx[2].text, 3);
  EXPECT_EQ(idx[2].to, "CAT DAY");
  for (int i = 1; i <= 2; ++i) {
    EXPECT_EQ(idx[i].thread, idx[i].text);
    EXPECT_TRUE(idx[i].priv);
    EXPECT_EQ(idx[i].date, kToday);
  }
  // Unlike a copy made with =, these texts get no line naming the former addressee.
  EXPECT_EQ(board.Read("MSG/2.MSG"), "News for all\r\n");
  EXPECT_EQ(board.Read("MSG/3.MSG"), "News for all\r\n");
  // The walk ends at the end of the list.
  EXPECT_TRUE(SawPopup(" No More Msgs. Quit Y/N? N"));
}

TEST_F(WriteTest, CopiesWithoutUserFile) {
  // Users() is not called, so there is no USER.HST to walk through.
  SingleArea();
  Index("", {Msg{}});
  Mess({"/A"}, "JxQ");
  EXPECT_EQ(Popups().size(), 1u);
  EXPECT_TRUE(Find("Unable to find USER.HST."));
}

TEST_F(WriteTest, FirstMessageOfAnEmptyArea) {
  MultiArea({"A;0;Empty"}, EditorLine());
  Mess({"/A"}, "Yall\rWelcome\rQq\r");
  std::vector<Msg> idx = ReadIndex("A/");
  ASSERT_EQ(idx.size(), 1u);
  // Comparing whole records also checks the fields not named here, which must equal the defaults
  // of Msg.
  EXPECT_EQ(idx[0].Bytes(), (Msg{.text = 1, .thread = 1, .date = kToday, .time = kNoon,
                                 .from = "JOHN SMITH", .to = "ALL", .subject = "Welcome"})
                                .Bytes());
  EXPECT_EQ(board.Read("A/1.MSG"), " edited\r\n");
  EXPECT_TRUE(Find(" Message: 1   [1]   (Area 1)"));
}

TEST_F(WriteTest, CancelledFirstMessageLeavesNothing) {
  MultiArea({"A;0;Empty"}, EditorLine());
  // The escape comes in the middle of the subject, after the addressee was accepted. Even then no
  // empty index may be left behind.
  Mess({"/A"}, "Yall\rWel\x1bq\r");
  EXPECT_FALSE(board.Exists("A/MESSAGE.IDX"));
  EXPECT_FALSE(board.Exists("A/1.MSG"));
}

}  // namespace
}  // namespace qov::test
