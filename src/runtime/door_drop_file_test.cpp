/*
 * Checks how a drop file named on the command line combines with the letter words. The word forms
 * are tested without any file; the other tests write a sample DOOR32.SYS into a test board's
 * directory and pass its path to ReadDoorStartValues. They compare the merged caller values and
 * the access level for usable, damaged and missing files, and for both kinds of door.
 */
#include "runtime/door_drop_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "harness/board.h"

namespace qov::runtime {
namespace {

namespace fs = std::filesystem;

// The expectations below rest on this text: the name John Smith, level 10 and node 3. The damaged
// copy replaces characters by offset, so a change of length before the "10" must be matched there.
constexpr const char* kDoor32 =
    "2\r\n5\r\n38400\r\nOther BBS\r\n17\r\nJohn Smith\r\nJohnny\r\n10\r\n45\r\n1\r\n3\r\n";

class DoorDropFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Write("DOOR32.SYS", kDoor32);
  }
  std::string Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
    return Path(name);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  // Declared before dir_, whose initialiser uses it.
  test::Board board_;
  fs::path dir_ = board_.dir();
};

TEST(DropFileWord, FormsThatNameAFile) {
  struct {
    const char* word;
    bool drop;
    const char* path;
  } cases[] = {{"/srv/bbs/node1/DOOR32.SYS", true, "/srv/bbs/node1/DOOR32.SYS"},
               {"/DROP:C:\\NODE1\\DOOR32.SYS", true, "C:\\NODE1\\DOOR32.SYS"},
               {"/drop:door.sys", true, "door.sys"},
               {"\\NODE1\\DOOR.SYS", true, "\\NODE1\\DOOR.SYS"},
               {"C:\\NODE1\\DOOR32.SYS", false, ""},  // a C word, as it always was
               {"DROP:X", false, ""}};
  for (const auto& c : cases) {
    EXPECT_EQ(IsDropFileWord(c.word), c.drop) << c.word;
    if (c.drop) {
      EXPECT_EQ(DropFilePath(c.word), c.path) << c.word;
    }
  }
}

TEST_F(DoorDropFileTest, TheFileGivesTheCallerAndLetterWordsWin) {
  struct {
    std::vector<std::string> words;
    const char* first;
    const char* last;
    bool colour;
  } cases[] = {
      {{Path("DOOR32.SYS")}, "JOHN", "SMITH", true},
      {{"/DROP:" + Path("DOOR32.SYS"), "A", "C"}, "JOHN", "SMITH", true},  // no value: the file's
      {{"AN", "FJIM", Path("DOOR32.SYS")}, "JIM", "SMITH", false},
      {{"/nowhere/DOOR32.SYS", Path("DOOR32.SYS")}, "JOHN", "SMITH", true},  // the last one counts
  };
  for (const auto& c : cases) {
    std::optional<DoorStartValues> v = ReadDoorStartValues(c.words, DoorKind::Finder);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->caller.firstName, c.first);
    EXPECT_EQ(v->caller.lastName, c.last);
    EXPECT_EQ(v->caller.colourMode, c.colour);
    EXPECT_EQ(v->caller.node, 3);
    EXPECT_EQ(v->dropFileLevel(), 10);
  }
}

TEST_F(DoorDropFileTest, AFileThatCannotBeUsedGivesNothingButLevelZero) {
  // Offset 48 is where "10" begins, after seven lines of 3, 3, 7, 11, 4, 12 and 8 characters.
  // 99999 does not fit the 16-bit level.
  std::string damaged = Write("BAD.SYS", std::string(kDoor32).replace(48, 2, "99999"));
  for (const std::string& path : {damaged, Path("MISSING.SYS")}) {
    std::optional<DoorStartValues> v =
        ReadDoorStartValues({"FANN", "AY", path}, DoorKind::Finder);
    ASSERT_TRUE(v);
    EXPECT_FALSE(v->dropFile.caller) << path;
    EXPECT_FALSE(v->dropFile.fault.empty()) << path;
    // Zero, not nullopt: a named but unusable file still yields a level, unlike a command line
    // without one.
    EXPECT_EQ(v->dropFileLevel(), 0) << path;
    EXPECT_EQ(v->caller.firstName, "ANN");
    EXPECT_EQ(v->caller.lastName, "");
    EXPECT_EQ(v->caller.node, std::nullopt);
  }
  EXPECT_TRUE(ReadDoorStartValues({Path("MISSING.SYS")}, DoorKind::Finder)->dropFile.missing);
  // Without a drop file word the finder looks the caller up as before.
  EXPECT_EQ(ReadDoorStartValues({"FJOHN"}, DoorKind::Finder)->dropFileLevel(), std::nullopt);
}

TEST_F(DoorDropFileTest, TheViewerTakesColourAndNode) {
  std::optional<DoorStartValues> v = ReadDoorStartValues({Path("DOOR32.SYS")}, DoorKind::Viewer);
  ASSERT_TRUE(v);
  EXPECT_TRUE(v->caller.colourMode);
  EXPECT_EQ(v->caller.node, 3);
  EXPECT_EQ(v->caller.firstName, "");  // the viewer has no names
  // The drop file does not widen the accepted letters; F is still refused for the viewer, and the
  // whole result is empty.
  EXPECT_FALSE(ReadDoorStartValues({Path("DOOR32.SYS"), "FJOHN"}, DoorKind::Viewer));
}

}  // namespace
}  // namespace qov::runtime
