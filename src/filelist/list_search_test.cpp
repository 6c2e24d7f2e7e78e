/*
 * Runs FindEntry over a four-entry list made the way the program makes one: old list loaded,
 * directory merged in, display index built.
 */
#include "filelist/list_search.h"

#include <gtest/gtest.h>

namespace qov::filelist {
namespace {

// FOO.ZIP (described), FOO1.ZIP (new), GAME.ARC (new, described), README.
FileList Sample(bool describeAll = false) {
  ReadListResult old;
  old.entries = {{PaddedName("FOO.ZIP"), "Foo"},
                 {PaddedName("GAME.ARC"), "Game"},
                 {PaddedName("README"), describeAll ? "Read me" : ""}};
  FileList list;
  list.LoadOld(old);
  // FOO1.ZIP is absent from the old list, so the merge marks it new and leaves it without a
  // description.
  list.MergeScan({{"FOO.ZIP", 1}, {"FOO1.ZIP", 1}, {"GAME.ARC", 1}, {"README", 1}});
  list.BuildDisplayIndex();
  // The index counts shown entries, so BuildDisplayIndex has to come first; 2 is GAME.ARC, after
  // FOO and FOO1.
  list.ToggleNew(2);
  // The old list could not describe FOO1.ZIP, so its text is set here.
  if (describeAll) list.Shown(1).description = "One";
  return list;
}

TEST(ListSearchTest, SearchTexts) {
  FileList list = Sample();
  struct Case {
    const char* text;
    std::size_t start;
    std::optional<std::size_t> found;
  } cases[] = {
      {"+", 0, 1},
      {"+", 2, 2},
      {"+", 3, std::nullopt},
      {"FOO*", 0, 0},
      {"foo*", 1, 1},
      {"FOO.ZIP", 0, std::nullopt},  // the padded name has blanks before the point
      {"FOO     .ZIP", 0, 0},
      {"*.ARC", 0, 2},
      {"?EADME*", 0, 3},
      {"", 0, 1},                     // FOO1.ZIP has no description
      {"", 2, 3},
      {"FOO*", 4, std::nullopt},      // from beyond the last entry nothing is found
      {"", 4, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindEntry(list, c.start, c.text), c.found) << '"' << c.text << "\" from " << c.start;
  }
}

TEST(ListSearchTest, EmptyTextFindsTheLastEntryWhenAllAreDescribed) {
  FileList list = Sample(true);
  EXPECT_EQ(FindEntry(list, 0, ""), 3u);
  // On an empty list start 0 is already past the end, so even the empty text finds nothing.
  FileList empty;
  empty.BuildDisplayIndex();
  EXPECT_EQ(FindEntry(empty, 0, ""), std::nullopt);
  EXPECT_EQ(FindEntry(empty, 0, "+"), std::nullopt);
}

}  // namespace
}  // namespace qov::filelist
