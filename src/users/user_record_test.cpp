#include "users/user_record.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "harness/board.h"
#include "platform/wildcard.h"

namespace qov::users {
namespace {

namespace fs = std::filesystem;

// A record's bytes with every reserved byte and the bytes after the name's
// NUL set to marks.
std::string RecordBytes(const std::string& name, std::uint8_t level, std::uint8_t mark) {
  std::string b(kUserRecordSize, static_cast<char>(mark));
  b.replace(0, name.size(), name);
  if (name.size() < kNameSize) b[name.size()] = '\0';
  b.replace(41, 7, std::string("SECRET\0", 7));
  b[58] = static_cast<char>(level);
  b[59] = 5;  // a flag stored as 5 still reads as yes
  b[60] = 0;
  for (int k = 0; k < 4; ++k) b[static_cast<std::size_t>(61 + k)] = "\xa5\x42\x0f\x00"[k];
  b[69] = 1;
  b[71] = 2;
  return b;
}

const std::uint8_t* Bytes(const std::string& s) {
  return reinterpret_cast<const std::uint8_t*>(s.data());
}

TEST(UserRecordTest, DecodesFieldsAtTheirOffsets) {
  UserRecord r = DecodeUserRecord(Bytes(RecordBytes("JOHN SMITH", 7, 0xA5)));
  EXPECT_EQ(r.name, "JOHN SMITH");
  EXPECT_EQ(r.password, "SECRET");
  EXPECT_EQ(r.validationLevel, 7);
  EXPECT_TRUE(r.ansi);
  EXPECT_FALSE(r.hotKeys);
  EXPECT_EQ(r.lastCallDate.value, 1000101u);
  EXPECT_EQ(r.lastCallDate.year(), 2000);
  EXPECT_EQ(r.lastCallDate.month(), 1);
  EXPECT_EQ(r.lastCallDate.day(), 1);
  EXPECT_TRUE(r.expert);
  EXPECT_EQ(r.editor, 2);
  // A name that fills its field has no NUL and still counts in full.
  UserRecord full = DecodeUserRecord(Bytes(RecordBytes(std::string(41, 'N'), 1, 0)));
  EXPECT_EQ(full.name, std::string(41, 'N'));
  EXPECT_TRUE(platform::WildcardMatch(full.name, std::string(41, 'n')));
}

TEST(UserRecordTest, EncodingKeepsWhatIsNotChanged) {
  std::string in = RecordBytes("JOHN SMITH", 7, 0xA5);
  UserRecord r = DecodeUserRecord(Bytes(in));
  std::uint8_t out[kUserRecordSize];
  EncodeUserRecord(r, out);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), sizeof out), in);
  // Changing one field changes only its bytes.
  r.validationLevel = 9;
  r.hotKeys = true;
  r.name = "JO SMITH";
  EncodeUserRecord(r, out);
  std::string expect = in;
  expect[58] = 9;
  expect[60] = 1;
  expect.replace(0, 9, std::string("JO SMITH\0", 9));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), sizeof out), expect);
}

TEST(UserRecordTest, ScanIgnoresATrailingPiece) {
  EXPECT_TRUE(ScanUserRecords("").empty());
  std::string two = RecordBytes("A B", 1, 0) + RecordBytes("C D", 2, 0);
  EXPECT_EQ(ScanUserRecords(two + "tail").size(), 2u);
  EXPECT_EQ(ScanUserRecords(two.substr(0, 72)).size(), 0u);
}

class UserFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = UserFilePath(dir_.string() + "/");
  }
  void WriteFile(const std::string& bytes) { std::ofstream(path_, std::ios::binary) << bytes; }
  std::string ReadFile() {
    std::ifstream f(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  test::Board board_;
  fs::path dir_ = board_.dir();
  std::string path_;
};

TEST_F(UserFileTest, FindByNameStopsAtTheFirstMatch) {
  WriteFile(RecordBytes("ANNA SMITHSON", 3, 0) + RecordBytes("JOHN SMITH", 5, 0) + "xx");
  auto file = UserFile::Open(path_);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->Count(), 2u);
  EXPECT_EQ(file->FindByName("*smith*")->name, "ANNA SMITHSON");
  EXPECT_EQ(file->FindByName("JOHN*SMITH")->validationLevel, 5);
  EXPECT_FALSE(file->FindByName("NOBODY"));
  bool found = true;
  EXPECT_FALSE(FindUser(UserFilePath(dir_.string() + "/none/"), "*", &found));
  EXPECT_FALSE(found);
}

// Which record a caller's first and last name reach: the first record of
// the best match, found in one pass over the file.
TEST_F(UserFileTest, TheRecordACallersNameReaches) {
  const struct {
    std::vector<std::string> records;  // in file order
    std::string first, last;
    std::string reached;  // empty: none
  } cases[] = {
      // His own record wins over one that his name is a shorter form of,
      // wherever it stands; either stands in when there is no other.
      {{"JOHN Q SMITH", "JOHNSMITH", "JOHN SMITH"}, "JOHN", "SMITH", "JOHN SMITH"},
      {{"JOHN Q SMITH", "JOHNSMITH"}, "JOHN", "SMITH", "JOHNSMITH"},
      {{"JOHN Q SMITH"}, "JOHN", "SMITH", "JOHN Q SMITH"},
      {{"JOHN SMITH", "JOHN Q SMITH"}, "JOHN", "Q SMITH", "JOHN Q SMITH"},
      {{"JOHN SMITH"}, "JOHNSMITH", "", "JOHN SMITH"},
      {{"ANN A SMITH", "ANNA SMITH"}, "ANNA", "SMITH", "ANNA SMITH"},
      {{"ANN A SMITH", "ANNA SMITH"}, "ANN", "A SMITH", "ANN A SMITH"},
      {{"ANNA SMITH"}, "ANN", "SMITH", ""},
      // A last name of several words; blanks and case do not count.
      {{"JAN VAN BERG", "JAN VAN DER BERG"}, "JAN", "VAN DER BERG", "JAN VAN DER BERG"},
      {{"JAN VAN DER BERG"}, "jan", "van  der berg", "JAN VAN DER BERG"},
      {{"JAN VAN DER BERG"}, "JAN", "BERG", "JAN VAN DER BERG"},
      {{" JOHN  SMITH "}, "  john", "Smith ", " JOHN  SMITH "},
      {{"J\x99RG M\x9ALLER"}, "j\x94rg", "m\x81ller", "J\x99RG M\x9ALLER"},
      // Only whole words: never a part of a stored word.
      {{"JOHNNY SMITH", "JOHN BLACKSMITH", "JOHN SMITHSON"}, "JOHN", "SMITH", ""},
      // A name of one word.
      {{"CHER BONO", "CHER"}, "CHER", "", "CHER"},
      {{"CHER"}, "", "CHER", "CHER"},
      {{"ANNA BROWN"}, "ANNA", "", ""},
      // Marks that act as wildcards elsewhere are plain characters here.
      {{"JOHN SMITH", "J* SMITH"}, "J*", "SMITH", "J* SMITH"},
      {{"JOHN SMITH"}, "?OHN", "SMITH", ""},
      {{"JOHN SMITH"}, "", "", ""},
  };
  for (const auto& c : cases) {
    std::string bytes;
    for (std::size_t k = 0; k < c.records.size(); ++k) {
      bytes += RecordBytes(c.records[k], static_cast<std::uint8_t>(k), 0);
    }
    WriteFile(bytes);
    auto file = UserFile::Open(path_, false);
    ASSERT_TRUE(file);
    std::optional<UserRecord> found = file->FindCaller(c.first, c.last);
    EXPECT_EQ(found ? found->name : "", c.reached) << c.first << "|" << c.last;
    if (found) {
      // The position is behind the record found.
      std::size_t index = static_cast<std::size_t>(found->validationLevel);
      EXPECT_EQ(file->LastIndex(), index) << c.first << "|" << c.last;
    }
  }
}

// The file is read in blocks: a record on either side of a block's end is
// found, the exact one also behind a looser one in an earlier block, and a
// torn record at the end of the file is no user.
TEST_F(UserFileTest, TheCallersRecordInALargeFile) {
  std::string bytes;
  for (int i = 0; i < 2000; ++i) bytes += RecordBytes("USER" + std::to_string(i) + " X", 0, 0);
  bytes.replace(10 * kUserRecordSize, kUserRecordSize, RecordBytes("USER1999 Q X", 1, 0));
  WriteFile(bytes);
  auto file = UserFile::Open(path_, false);
  for (const char* first : {"USER895", "USER896", "USER1999"}) {
    std::optional<UserRecord> found = file->FindCaller(first, "X");
    ASSERT_TRUE(found) << first;
    EXPECT_EQ(found->name, std::string(first) + " X");
  }
  WriteFile(bytes.substr(0, bytes.size() - 1));
  file = UserFile::Open(path_, false);
  EXPECT_EQ(file->FindCaller("USER1999", "X")->name, "USER1999 Q X");
}

TEST_F(UserFileTest, RewriteInPlaceKeepsTheRest) {
  std::string a = RecordBytes("A B", 1, 0x11), b = RecordBytes("C D", 2, 0x22);
  WriteFile(a + b);
  auto file = UserFile::Open(path_);
  UserRecord r;
  ASSERT_TRUE(file->Next(r));
  ASSERT_TRUE(file->Next(r));
  r.validationLevel = 8;
  ASSERT_TRUE(file->RewriteLast(r));
  EXPECT_FALSE(file->Next(r));  // the position is again just behind it
  b[58] = 8;
  EXPECT_EQ(ReadFile(), a + b);
}

}  // namespace
}  // namespace qov::users
