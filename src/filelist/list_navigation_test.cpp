#include "filelist/list_navigation.h"

#include <gtest/gtest.h>

namespace qov::filelist {
namespace {

TEST(ListNavigationTest, MovesStayOnTheirPage) {
  struct Case {
    const char* key;
    std::size_t count, from, to;
  } cases[] = {
      {"Down", 25, 0, 1},
      {"Down", 25, 19, 0},    // row 20 back to row 1, not to the next page
      {"Down", 25, 24, 20},   // last entry to the first of its page
      {"Down", 1, 0, 0},
      {"Up", 25, 5, 4},
      {"Up", 25, 0, 19},      // entry 0 to the last row of the page
      {"Up", 25, 20, 24},     // row 1 of page 2 to the last entry
      {"Up", 3, 0, 2},
      {"PgDn", 25, 3, 20},
      {"PgDn", 25, 22, 22},   // the last page: nothing
      {"PgDn", 40, 5, 20},
      {"PgDn", 20, 5, 5},
      {"PgUp", 25, 22, 0},
      {"PgUp", 25, 7, 7},     // the first page: nothing
      {"PgUp", 61, 45, 20},
      {"End", 25, 3, 24},
      {"Down", 0, 0, 0},
      {"Up", 0, 0, 0},
      {"PgDn", 0, 0, 0},
      {"End", 0, 0, 0},
  };
  for (const Case& c : cases) {
    std::string key = c.key;
    std::size_t to = key == "Down"   ? NextEntry(c.from, c.count)
                     : key == "Up"   ? PreviousEntry(c.from, c.count)
                     : key == "PgDn" ? NextPage(c.from, c.count)
                     : key == "PgUp" ? PreviousPage(c.from)
                                     : LastEntry(c.count);
    EXPECT_EQ(to, c.to) << key << " from " << c.from << " of " << c.count;
  }
}

}  // namespace
}  // namespace qov::filelist
