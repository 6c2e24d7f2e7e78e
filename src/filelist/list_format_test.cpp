/*
 * Checks the text form of a file list in both directions: colours become codes, names and sizes
 * become columns, fields become whole lines, and lines become colours and entries again. The
 * round-trip tests pass codes from BuildColourCodes through FormatListLine and expect
 * ParseListLine or ReadList to return the same values, so a change to the written layout must be
 * matched in the reader. Other tests pin exact strings, or feed hand-made lines that
 * FormatListLine would not write.
 */
#include "filelist/list_format.h"

#include <gtest/gtest.h>

#include "platform/text_lines.h"

namespace qov::filelist {
namespace {

ListColours Colours(ColourSlot name, ColourSlot size, ColourSlot description) {
  ListColours c;
  c.slots = {name, size, description};
  return c;
}

// Bold is written only where it changes. In the last case colour 0 needs none, 8 switches it on
// with ^C1, and 9 finds it on and writes just ^C34. Going from 15 to 7 needs ^C0, after which both
// colours of the slot follow.
TEST(ListFormatTest, ColourCodesCarryTheBoldStateFromSlotToSlot) {
  struct Case {
    ListColours colours;
    const char* name;
    const char* size;
    const char* description;
  } cases[] = {
      {ListColours{}, "^C1^C33^C40", "^C37^C40", "^C0^C37^C40"},
      {Colours({15, 1}, {10, 0}, {12, 4}), "^C1^C37^C44", "^C32^C40", "^C31^C41"},
      {Colours({7, 0}, {7, 0}, {7, 0}), "^C37^C40", "^C37^C40", "^C37^C40"},
      {Colours({14, 0}, {7, 0}, {15, 0}), "^C1^C33^C40", "^C0^C37^C40", "^C1^C37^C40"},
      {Colours({0, 7}, {8, 6}, {9, 3}), "^C30^C47", "^C1^C30^C43", "^C34^C46"},
  };
  for (const Case& c : cases) {
    ColourCodes codes = BuildColourCodes(c.colours);
    EXPECT_EQ(codes.slots[kNameSlot], c.name);
    EXPECT_EQ(codes.slots[kSizeSlot], c.size);
    EXPECT_EQ(codes.slots[kDescriptionSlot], c.description);
  }
}

// Widths count bytes, not characters: "caf" plus the two bytes c3 a9 makes 5, so 3 blanks fill the
// name to 8. With several points only the part between the first and second is the extension, so
// "averylongname.tar.gz" ends in "tar".
TEST(ListFormatTest, PaddedNames) {
  struct Case {
    const char* file;
    const char* padded;
  } cases[] = {
      {"README", "README  .   "},
      {"GAME.ZIP", "GAME    .ZIP"},
      {"A", "A       .   "},
      {"FOO1.ZIP", "FOO1    .ZIP"},
      {"averylongname.tar.gz", "averylon.tar"},
      {"X.Y.Z", "X       .Y  "},
      {"NAME.", "NAME    .   "},
      {"a\nb\x1a.z\x7f", "a_b_    .z_ "},
      {"caf\xc3\xa9.zip", "caf\xc3\xa9   .zip"},
  };
  for (const Case& c : cases) EXPECT_EQ(PaddedName(c.file), c.padded) << c.file;
}

// An exact multiple still gains one: 1024 div 1024 plus 1 is 2. An empty file shows as 1, and
// 35000 gives 34 plus 1.
TEST(ListFormatTest, SizeInKilobytes) {
  EXPECT_EQ(SizeInKilobytes(0), 1u);
  EXPECT_EQ(SizeInKilobytes(1023), 1u);
  EXPECT_EQ(SizeInKilobytes(1024), 2u);
  EXPECT_EQ(SizeInKilobytes(35000), 35u);
  EXPECT_EQ(SizeInKilobytes(2000000), 1954u);
}

// The size follows one blank, right-aligned to three digits; 1954 is wider and pushes the rest of
// the line right. For a new file the coded "+" takes the place of the blank after "K", so the
// description starts in the same visible column either way.
TEST(ListFormatTest, LinesAreWrittenFieldByField) {
  ColourCodes defaults = BuildColourCodes(ListColours{});
  EXPECT_EQ(FormatListLine(defaults, {"README  .   ", 1, "Read me first", false}),
            "^C1^C33^C40 README  .    ^C37^C40   1K ^C0^C37^C40 Read me first^C0");
  EXPECT_EQ(FormatListLine(defaults, {"GAME    .ZIP", 35, "", true}),
            "^C1^C33^C40 GAME    .ZIP ^C37^C40  35K^C05+^C0^C37^C40 ^C0");
  EXPECT_EQ(FormatListLine(defaults, {"BIG     .ARJ", 1954, "Big", false}),
            "^C1^C33^C40 BIG     .ARJ ^C37^C40 1954K ^C0^C37^C40 Big^C0");
}

// Every line written reads back to its name and description, whatever the
// colours, the size's width and the new mark.
TEST(ListFormatTest, WrittenLinesReadBack) {
  // The longest description that can come back unchanged; anything over 58 is cut.
  const std::string full58(kDescriptionLength, 'D');
  // The caret endings meet the line's closing ^C0: "caret^" is written as "caret^^C0", and
  // "code^C0" ends in two codes of which only the last may be removed. The last text imitates a
  // size field, and its trailing blanks must survive.
  const std::string descriptions[] = {
      "", "Plain text", full58, "Ends in a caret^", "Ends like a code^C0", "K 123K  blanks  ",
  };
  // The sets give code groups of different lengths, since a slot has two or three codes depending
  // on bold, so the reader cannot rely on fixed offsets.
  const ListColours colourSets[] = {
      ListColours{}, Colours({15, 1}, {10, 0}, {12, 4}), Colours({7, 0}, {7, 0}, {7, 0}),
      Colours({8, 0}, {9, 0}, {15, 0})};
  // The sizes run from one digit to seven, beyond the three-digit column, so the description has
  // no fixed start either.
  const std::uint32_t sizes[] = {1, 35, 1954, 4194304};
  // Names whose carets the line doubles, so that none acts as a code.
  const std::string names[] = {"KKKKKKKK.KKK", "^Z      .ZIP", "^^^^^^^^.^^^", "^C3^P^D9.^X1"};
  for (const ListColours& colours : colourSets) {
    ColourCodes codes = BuildColourCodes(colours);
    for (const std::string& name : names) {
      for (const std::string& description : descriptions) {
        for (std::uint32_t size : sizes) {
          for (bool isNew : {false, true}) {
            std::string line = FormatListLine(codes, {name, size, description, isNew});
            ReadEntry entry;
            ASSERT_TRUE(ParseListLine(line, entry)) << line;
            EXPECT_EQ(entry.name, name) << line;
            EXPECT_EQ(entry.description, description) << line;
          }
        }
      }
      // A list of such names still gives back its colours.
      std::vector<std::string> lines = {FormatListLine(codes, {name, 3, "x", false})};
      // "^C3^P^D9.^X1" is written as "^^C3^^P^^D9.^^X1". A reader that took the name for more of
      // the leading codes could return other colours.
      EXPECT_EQ(ReadList(lines).colours, colours) << lines[0];
    }
  }
}

// The name is padded to 12 before its caret is doubled, so the field takes 13 bytes here. The line
// ends in two ^C0: the description's own and the one that closes every line.
TEST(ListFormatTest, CaretsOfANameAreDoubled) {
  ColourCodes defaults = BuildColourCodes(ListColours{});
  EXPECT_EQ(FormatListLine(defaults, {"^Z      .ZIP", 1, "^X3Sysop's own^C0", false}),
            "^C1^C33^C40 ^^Z      .ZIP ^C37^C40   1K ^C0^C37^C40 ^X3Sysop's own^C0^C0");
}

// Each slot, through every colour it can hold, comes back from a written list.
TEST(ListFormatTest, ColoursReadBackFromTheList) {
  // The default base has bright name and size colours, the other base only dark ones, so bold is
  // carried into and out of the tested slot in both states.
  const ListColours bases[] = {ListColours{}, Colours({3, 5}, {1, 2}, {6, 4})};
  for (const ListColours& base : bases) {
    for (int slot = 0; slot < 3; ++slot) {
      for (int fore = 0; fore < 16; ++fore) {
        for (int back = 0; back < 8; ++back) {
          ListColours colours = base;
          colours.slots[slot] = {fore, back};
          ColourCodes codes = BuildColourCodes(colours);
          // The new entry comes first, so ReadList has to pass over it and take the colours from
          // the second line.
          std::vector<std::string> lines = {
              FormatListLine(codes, {"NEW     .ZIP", 3, "x", true}),
              FormatListLine(codes, {"OLD     .ZIP", 3, "y", false})};
          EXPECT_EQ(ReadList(lines).colours, colours) << lines[0];
        }
      }
    }
  }
}

// None of these lines starts with "^", and the empty one yields no entry, so nothing replaces the
// defaults.
TEST(ListFormatTest, DefaultColoursWhenNoLineIsCoded) {
  ReadListResult read = ReadList({"GAME.ZIP 12K A game", "", "README Plain"});
  EXPECT_EQ(read.colours, ListColours{});
}

// The first list of an area marks every file new; the colours chosen for it
// must survive the next run all the same.
TEST(ListFormatTest, ListOfNewFilesOnlyKeepsItsColours) {
  const ListColours chosen = Colours({15, 1}, {10, 0}, {12, 4});
  ColourCodes codes = BuildColourCodes(chosen);
  ReadListResult read = ReadList({FormatListLine(codes, {"A       .ZIP", 1, "a", true}),
                                  FormatListLine(codes, {"B       .ZIP", 1, "b", true})});
  EXPECT_EQ(read.colours, chosen);
  // In the second set bold goes on for the size (9) and off for the description (1), with the new
  // mark written between their codes; a single marked line must still give all three slots.
  for (const ListColours& colours : {ListColours{}, Colours({7, 0}, {9, 3}, {1, 7})}) {
    EXPECT_EQ(ReadList({FormatListLine(BuildColourCodes(colours), {"C       .ZIP", 9, "", true})})
                  .colours,
              colours);
  }
}

// A bare "+" straight after "K" counts as a new mark too, so the second line is passed over for
// colours although it is coded. It still yields an entry.
TEST(ListFormatTest, ColourLineIsTheFirstCodedLineWithoutKPlus) {
  ReadListResult read = ReadList({
      "plain line",
      "^C1^C31^C41 OLDSTYLE.ZIP ^C32^C42  12K+ old new mark",
      "^C1^C37^C44 GOOD    .ZIP ^C32^C40   1K ^C31^C41 x^C0",
      "^C36^C46 LATER   .ZIP ^C36^C46   1K ^C36^C46 y^C0",
  });
  // Bold from the first slot carries on: ^C1^C37^C44 is 7 plus 8 on blue, so {15, 1}; ^C32 is then
  // 2 plus 8, so 10; and ^C31 is palette 4 plus 8, so 12.
  EXPECT_EQ(read.colours, Colours({15, 1}, {10, 0}, {12, 4}));
  // Stops the test here if entries are missing, before index 2 is used.
  ASSERT_EQ(read.entries.size(), 4u);
  EXPECT_EQ(read.entries[2].name, "GOOD    .ZIP");
}

// A plain name is brought to 8.3 form, but a coded line's name is its 12-column field as it
// stands: "^C1 AB" gives "AB" and ten blanks, with no point. A coded line that breaks off after
// the name still counts, with an empty description. "Kept" stays in the description because it is
// no size word.
TEST(ListFormatTest, ForeignLines) {
  struct Case {
    const char* line;
    bool ok;
    const char* name;
    const char* description;
  } cases[] = {
      // Plain lists: a file name, maybe a size, a description.
      {"GAME.ZIP   35K  A game", true, "GAME    .ZIP", "A game"},
      {"  GAME.ZIP 1234 A game", true, "GAME    .ZIP", "A game"},
      {"README", true, "README  .   ", ""},
      {"DOC.TXT Kept as it is", true, "DOC     .TXT", "Kept as it is"},
      {"", false, "", ""},
      {"    ", false, "", ""},
      // Coded lines cut short.
      {"^C1^C33", false, "", ""},
      {"^C1 ", false, "", ""},
      {"^C1 AB", true, "AB          ", ""},
      {"^C1 GAME    .ZIP ^C37^C40  12", true, "GAME    .ZIP", ""},
      {"^C1 GAME    .ZIP ^C37^C40  12K ", true, "GAME    .ZIP", ""},
  };
  for (const Case& c : cases) {
    ReadEntry entry;
    EXPECT_EQ(ParseListLine(c.line, entry), c.ok) << c.line;
    if (!c.ok) continue;
    EXPECT_EQ(entry.name, c.name) << c.line;
    EXPECT_EQ(entry.description, c.description) << c.line;
  }
}

// Both ways of reading, by the written layout and as a plain line, cut 80 characters to 58. The
// coded line also lacks its closing ^C0.
TEST(ListFormatTest, LongDescriptionsAreCut) {
  std::string line = "^C1^C33^C40 GAME    .ZIP ^C37^C40  12K ^C0^C37^C40 " + std::string(80, 'x');
  ReadEntry entry;
  ASSERT_TRUE(ParseListLine(line, entry));
  EXPECT_EQ(entry.description, std::string(kDescriptionLength, 'x'));
  ASSERT_TRUE(ParseListLine("TOOLONG.ZIP 1K " + std::string(80, 'y'), entry));
  EXPECT_EQ(entry.description, std::string(kDescriptionLength, 'y'));
}

// A list is split with the suite's line rules before it is read: CR LF,
// lone LF and Ctrl-Z all behave.
TEST(ListFormatTest, ReadsAWrittenFileWithItsDuplicates) {
  // Without the stop at Ctrl-Z, "after the end" would be read as a plain line and add a fourth
  // entry named "after". Both A entries must stay, in file order.
  ColourCodes codes = BuildColourCodes(ListColours{});
  std::string bytes = FormatListLine(codes, {"A       .ZIP", 1, "first", false}) + "\r\n" +
                      FormatListLine(codes, {"A       .ZIP", 1, "second", false}) + "\n" +
                      FormatListLine(codes, {"B       .ZIP", 1, "b", true}) + "\r\n\x1a" +
                      "after the end\r\n";
  ReadListResult read = ReadList(platform::SplitLines(bytes, kListLineBuffer));
  ASSERT_EQ(read.entries.size(), 3u);
  EXPECT_EQ(read.entries[0].description, "first");
  EXPECT_EQ(read.entries[1].description, "second");
  EXPECT_EQ(read.entries[2].name, "B       .ZIP");
}

}  // namespace
}  // namespace qov::filelist
