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
  Users({{"SYSOP BOSS", 10}, {"JOHN SMITH", 5}, {"JO*N SMITH", 7}, {"ANNA BROWN", 2}});
  const struct {
    std::string first, last;
    int level;
  } cases[] = {
      {"JOHN", "SMITH", 5},
      {"john", "smith", 5},
      {"JO*N", "SMITH", 7},   // a star in a name matches only a star
      {"*", "*", 0},          // not the first record's level
      {"?OHN", "SMITH", 0},
      {"", "", 0},
      {"ANNA", "", 2},        // the star between the names keeps its meaning
      {"NOBODY", "HERE", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CallerAccessLevel(Dir(), c.first, c.last), c.level) << c.first << " " << c.last;
  }
}

}  // namespace
}  // namespace qov::finder
