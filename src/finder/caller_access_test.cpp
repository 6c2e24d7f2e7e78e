#include "finder/caller_access.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "harness/board.h"
#include "users/user_record.h"

namespace qov::finder {
namespace {

class CallerAccessTest : public ::testing::Test {
 protected:
  void Users(const std::vector<std::pair<std::string, int>>& users) {
    std::string bytes;
    for (const auto& [name, level] : users) {
      std::uint8_t rec[users::kUserRecordSize] = {};
      users::UserRecord r;
      r.name = name;
      r.validationLevel = static_cast<std::uint8_t>(level);
      users::EncodeUserRecord(r, rec);
      bytes.append(reinterpret_cast<char*>(rec), sizeof rec);
    }
    board_.WriteBytes("USER.HST", bytes);
  }
  std::string Dir() const { return board_.dir() + "/"; }
  test::Board board_;
};

TEST_F(CallerAccessTest, AccessLevelComesFromTheCallersOwnRecord) {
  EXPECT_EQ(CallerAccessLevel(Dir(), "JOHN", "SMITH"), std::nullopt);
  Users({{"SYSOP BOSS", 10}, {"SYS OP", 9}, {"JOHN SYSOP", 8}, {"JOHNNY SMITH", 1},
         {"JOHN QSMITH", 1}, {"JOHN Q SMITH", 5}, {"JOHN SMITH", 4}, {"JO*N SMITH", 7},
         {"ANNA BROWN", 2}, {"CHER", 3}, {std::string(20, 'F') + " " + std::string(20, 'L'), 6},
         {"PETER J PAN", 11}});
  const struct {
    std::string first, last;
    int level;
  } cases[] = {
      // His own record, though one with a middle name comes first: a new
      // caller who takes a shorter form of a name gets no other's level.
      {"JOHN", "SMITH", 4},
      {"john", "smith", 4},
      {"PETER", "PAN", 11},   // no record of just that name: one with a middle name between
      {"SYS", "OP", 9},
      {"S", "P", 0},          // a name never matches part of a stored word
      {"JO", "OP", 0},
      {"JOHN", "OP", 0},
      {"JO*N", "SMITH", 7},   // a star in a name matches only a star
      {"J*", "SMITH", 0},
      {"*", "*", 0},          // not the first record's level
      {"?OHN", "SMITH", 0},
      {"", "", 0},
      {"ANNA", "", 0},        // one name alone is a user of that one word
      {"CHER", "", 3},
      {"", "CHER", 3},
      {std::string(20, 'F'), std::string(20, 'L'), 6},  // a name that fills its field
      {"NOBODY", "HERE", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CallerAccessLevel(Dir(), c.first, c.last), c.level) << c.first << " " << c.last;
  }
}

// The file is read in blocks: a record on either side of a block's end is
// found, and a torn record at the end of the file is no user.
TEST_F(CallerAccessTest, RecordsOfALargeFile) {
  std::vector<std::pair<std::string, int>> users;
  for (int i = 0; i < 2000; ++i) users.push_back({"USER" + std::to_string(i) + " X", i % 10});
  Users(users);
  EXPECT_EQ(CallerAccessLevel(Dir(), "USER895", "X"), 5);
  EXPECT_EQ(CallerAccessLevel(Dir(), "USER896", "X"), 6);
  EXPECT_EQ(CallerAccessLevel(Dir(), "USER1999", "X"), 9);
  std::string bytes = board_.Read("USER.HST");
  board_.WriteBytes("USER.HST", bytes.substr(0, bytes.size() - 1));
  EXPECT_EQ(CallerAccessLevel(Dir(), "USER1999", "X"), 0);
  EXPECT_EQ(CallerAccessLevel(Dir(), "USER1998", "X"), 8);
}

}  // namespace
}  // namespace qov::finder
