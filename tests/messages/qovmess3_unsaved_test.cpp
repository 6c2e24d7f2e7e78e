// Changes that cannot be saved: an index the tool may only read, and a disk
// that fills up. Every one is reported, nothing is half written, and the
// screen shows what is on disk.
#include <filesystem>

#include "messages/mess_board.h"

namespace qov::test {
namespace {

const std::string kReadOnly = Centred("MESSAGE.IDX is read-only. Press any key.");
const std::string kCannotWrite = Centred("Unable to write MESSAGE.IDX. Press any key.");

class UnsavedTest : public MessTest {
 protected:
  // Messages to MARY JONES; the first one to the sysop when mail is true.
  void Base(int messages, bool mail = false) {
    SingleArea(EditorLine());
    std::vector<Msg> msgs;
    for (int t = 1; t <= messages; ++t)
      msgs.push_back(Msg{.text = static_cast<std::uint16_t>(t), .to = "MARY JONES"});
    if (mail) msgs[0].to = "JOHN SMITH";
    Index("", msgs);
    board.WriteBytes("MSG/1.MSG", "text");
    Users({{"FRED BLOGGS", 0}, {"MARY JONES", 0}});
    index = board.Read("MESSAGE.IDX");
    texts = board.List("MSG");
  }
  void ReadOnly() {
    std::filesystem::permissions(board.Path("MESSAGE.IDX"), std::filesystem::perms::owner_read |
                                                                std::filesystem::perms::group_read |
                                                                std::filesystem::perms::others_read);
  }
  void ExpectUnchanged(const std::string& what) {
    EXPECT_TRUE(board.Read("MESSAGE.IDX") == index) << what;
    EXPECT_EQ(board.List("MSG"), texts) << what;
  }
  std::string index;
  std::vector<std::string> texts;
};

// Each command that would change the index says so at once and changes
// nothing; the sysop is told on entering the area too.
TEST_F(UnsavedTest, ReadOnlyIndexRefusesEveryChange) {
  Base(2);
  ReadOnly();
  for (const char* key : {"S", "F", "T", "R", "P", "K", "A", "M", "=", "J"}) {
    MessUnder(kNoOverride, {"/A"}, std::string("\r") + key + "\rQ");
    EXPECT_EQ(Popups(), (std::vector<std::string>{kReadOnly, kReadOnly})) << key;
    ExpectUnchanged(key);
  }
}

// New mail read from a read-only index keeps no mark and asks for no write.
TEST_F(UnsavedTest, ReadOnlyIndexKeepsNoReceivedMark) {
  Base(2, true);
  ReadOnly();
  MessUnder(kNoOverride, {}, "\rNY");
  EXPECT_EQ(Popups(), (std::vector<std::string>{kReadOnly, " No More New Msgs. Quit Y/N? Y"}));
  ExpectUnchanged("new mail");
}

// A header change that cannot be written (the disk full beyond 100 KB, the
// last record at 284 KB) is reported, and the header shown goes back to
// what is stored.
TEST_F(UnsavedTest, HeaderThatCannotBeWrittenIsReportedAndUndone) {
  Base(2000);
  MessUnder(kFullDisk, {"/A"}, "\x1b[FSNew\r+\r\rQ");
  EXPECT_TRUE(SawPopup(kCannotWrite));
  const ScreenFrame* f = Find("No linked messages found!");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Row(3), " Subject: Hello");
  EXPECT_TRUE(board.Read("MESSAGE.IDX") == index);
}

// A new message whose header cannot be appended leaves neither header nor
// text.
TEST_F(UnsavedTest, NewMessageThatCannotBeAppendedLeavesNothing) {
  Base(2000);
  for (const char* keys : {"Mall\rHi\r\rQ", "=all\r\rQ", "A\rN\rQ"}) {
    MessUnder(kFullDisk, {"/A"}, keys);
    EXPECT_TRUE(SawPopup(kCannotWrite)) << keys;
    EXPECT_FALSE(board.Exists("seen.txt")) << keys;  // the editor never ran
    ExpectUnchanged(keys);
  }
}

}  // namespace
}  // namespace qov::test
