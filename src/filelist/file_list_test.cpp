/*
 * Runs old lines and scanned files through the list and checks what is shown, marked and written.
 * A test gives LoadOld the old lines where there are any, lets MergeScan match files to them, then
 * calls BuildDisplayIndex, without which Shown, Remove and ToggleNew have no index to work on. The
 * changed mark gathers over these steps, so tests that expect it clear need both the merge and the
 * index to leave it alone.
 */
#include "filelist/file_list.h"

#include <gtest/gtest.h>

namespace qov::filelist {
namespace {

// Pads names as ParseListLine would, so "A.ZIP" becomes the key "A       .ZIP" that a scanned file
// is matched by. Order and duplicates are passed on untouched, leaving both to LoadOld.
ReadListResult Old(std::vector<std::pair<std::string, std::string>> lines) {
  ReadListResult old;
  for (auto& [name, description] : lines) old.entries.push_back({PaddedName(name), description});
  return old;
}

std::vector<std::string> ShownNames(const FileList& list) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < list.displayCount(); ++i) names.push_back(list.Shown(i).name);
  return names;
}

TEST(FileListTest, MergeKeepsDescriptionsMarksNewFilesAndDropsGoneOnes) {
  FileList list;
  list.LoadOld(Old({{"C.ZIP", "gone"}, {"A.ZIP", "kept"}}));
  EXPECT_EQ(list.MergeScan({{"B.ZIP", 5000}, {"A.ZIP", 1024}}), 2u);
  list.BuildDisplayIndex();
  EXPECT_TRUE(list.changed);
  ASSERT_EQ(ShownNames(list), (std::vector<std::string>{"A       .ZIP", "B       .ZIP"}));
  const FileListEntry& a = list.Shown(0);
  EXPECT_EQ(a.description, "kept");
  // A size is the whole kilobytes plus one: 1024 / 1024 + 1 = 2 here, and 5000 / 1024 + 1 = 5 for
  // B.
  EXPECT_EQ(a.size, 2u);
  EXPECT_FALSE(a.isNew);
  const FileListEntry& b = list.Shown(1);
  EXPECT_EQ(b.description, "");
  EXPECT_EQ(b.size, 5u);
  EXPECT_TRUE(b.isNew);
  // The vanished file stays in memory but is neither shown nor written.
  EXPECT_EQ(list.entries().size(), 3u);
  EXPECT_EQ(list.ListBytes().find("C       .ZIP"), std::string::npos);
}

TEST(FileListTest, UnchangedDirectoryLeavesTheMarkClear) {
  FileList list;
  list.LoadOld(Old({{"A.ZIP", "a"}, {"B.ZIP", "b"}}));
  // The files come in the opposite order to the old lines, so the merge has to sort them before it
  // can pair the names.
  list.MergeScan({{"B.ZIP", 1}, {"A.ZIP", 1}});
  list.BuildDisplayIndex();
  EXPECT_FALSE(list.changed);
}

TEST(FileListTest, ANewFileAloneSetsTheMark) {
  FileList list;
  list.LoadOld(Old({{"A.ZIP", "a"}}));
  // Both files exist, so BuildDisplayIndex finds nothing gone and the mark can come only from the
  // merge.
  list.MergeScan({{"A.ZIP", 1}, {"Z.ZIP", 1}});
  list.BuildDisplayIndex();
  EXPECT_TRUE(list.changed);
}

TEST(FileListTest, FirstLineOfADuplicateNameKeepsItsDescription) {
  FileList list;
  // "first" survives only if sorting by name keeps equal names in line order. Dropping the two
  // later lines must not set the changed mark.
  list.LoadOld(Old({{"B.ZIP", "b"}, {"A.ZIP", "first"}, {"A.ZIP", "second"}, {"A.ZIP", "third"}}));
  list.MergeScan({{"A.ZIP", 1}, {"B.ZIP", 1}});
  list.BuildDisplayIndex();
  ASSERT_EQ(list.displayCount(), 2u);
  EXPECT_EQ(list.Shown(0).description, "first");
  EXPECT_FALSE(list.changed);
}

TEST(FileListTest, BlankSortsBeforeDigit) {
  FileList list;
  // The fourth character decides: a blank (32) sorts before "1" (49). The two FOO names then
  // differ in the extension, ARC before ZIP.
  list.MergeScan({{"FOO1.ZIP", 1}, {"FOO.ZIP", 1}, {"FOO.ARC", 1}});
  list.BuildDisplayIndex();
  EXPECT_EQ(ShownNames(list),
            (std::vector<std::string>{"FOO     .ARC", "FOO     .ZIP", "FOO1    .ZIP"}));
}

// Long names that cut to one padded name share one entry: the old
// description survives and the first file in name order gives the size.
TEST(FileListTest, NamesThatCutToTheSamePaddedNameShareOneEntry) {
  FileList list;
  list.LoadOld(Old({{"longname.zip", "described"}}));
  // Both bases are cut to "longname". The first file gives 2048 / 1024 + 1 = 3; the second would
  // have given 98.
  list.MergeScan({{"longname-1.zip", 2048}, {"longname-2.zip", 99999}});
  list.BuildDisplayIndex();
  ASSERT_EQ(list.displayCount(), 1u);
  EXPECT_EQ(list.Shown(0).name, "longname.zip");
  EXPECT_EQ(list.Shown(0).description, "described");
  EXPECT_EQ(list.Shown(0).size, 3u);
  EXPECT_FALSE(list.changed);

  FileList fresh;
  fresh.MergeScan({{"longname-1.zip", 10}, {"longname-2.zip", 5000}});
  fresh.BuildDisplayIndex();
  ASSERT_EQ(fresh.displayCount(), 1u);
  EXPECT_TRUE(fresh.Shown(0).isNew);
  EXPECT_EQ(fresh.Shown(0).size, 1u);
}

TEST(FileListTest, RemovingEveryEntryLeavesAnEmptyList) {
  FileList list;
  list.LoadOld(Old({{"A.ZIP", "a"}}));
  list.MergeScan({{"A.ZIP", 1}, {"B.ZIP", 1}});
  list.BuildDisplayIndex();
  // The new B.ZIP has set the mark, so it is cleared by hand to show that Remove sets it too.
  list.changed = false;
  list.Remove(1);
  EXPECT_TRUE(list.changed);
  EXPECT_EQ(ShownNames(list), std::vector<std::string>{"A       .ZIP"});
  list.Remove(0);
  list.Remove(0);  // nothing left: ignored
  EXPECT_EQ(list.displayCount(), 0u);
  EXPECT_EQ(list.ListBytes(), "");
}

TEST(FileListTest, TaggingTwiceRestoresTheMarkButLeavesTheListChanged) {
  FileList list;
  list.LoadOld(Old({{"A.ZIP", "a"}}));
  list.MergeScan({{"A.ZIP", 1}});
  list.BuildDisplayIndex();
  list.ToggleNew(0);
  EXPECT_TRUE(list.Shown(0).isNew);
  list.ToggleNew(0);
  EXPECT_FALSE(list.Shown(0).isNew);
  // The mark records that an edit took place, not whether the result differs from the start.
  EXPECT_TRUE(list.changed);
}

TEST(FileListTest, ListBytesAreTheCodedLinesOfThePresentEntries) {
  FileList list;
  list.LoadOld(Old({{"OLD.TXT", "Old text"}}));
  list.MergeScan({{"OLD.TXT", 100}, {"NEW.ZIP", 2000000}});
  list.BuildDisplayIndex();
  list.colours.slots[kDescriptionSlot] = {15, 0};
  // NEW.ZIP sorts first, and 2000000 / 1024 + 1 gives 1954. Bold is switched on once by "^C1" and
  // stays on for the later slots, so colour 15 adds just "^C37". In the new file's line "^C05+"
  // takes the place of the blank after "K".
  EXPECT_EQ(list.ListBytes(),
            "^C1^C33^C40 NEW     .ZIP ^C37^C40 1954K^C05+^C37^C40 ^C0\r\n"
            "^C1^C33^C40 OLD     .TXT ^C37^C40   1K ^C37^C40 Old text^C0\r\n");
}

TEST(FileListTest, ListFileNames) {
  EXPECT_TRUE(IsListFileName("XXXXXXXX.XXX"));
  EXPECT_TRUE(IsListFileName("xxxxxxxx.lst"));
  EXPECT_TRUE(IsListFileName("XXXXXXXX."));
  EXPECT_FALSE(IsListFileName("XXXXXXX.XXX"));
  EXPECT_FALSE(IsListFileName("XXXXXXXXX.XXX"));
}

}  // namespace
}  // namespace qov::filelist
