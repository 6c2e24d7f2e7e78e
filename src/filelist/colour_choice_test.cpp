/*
 * Drives ColourChoice with strings of keys and reads the working copy back, so no screen is
 * needed. The expected numbers rest on the default ListColours.
 */
#include "filelist/colour_choice.h"

#include <gtest/gtest.h>

namespace qov::filelist {
namespace {

// Feeds the keys one by one and returns the outcome of the last; an empty string gives Continue.
// The cast keeps characters above 127 from becoming negative key codes.
ColourChoice::Outcome Press(ColourChoice& choice, const std::string& keys) {
  ColourChoice::Outcome outcome = ColourChoice::Outcome::Continue;
  for (char key : keys) outcome = choice.Key(static_cast<unsigned char>(key));
  return outcome;
}

TEST(ColourChoiceTest, SixteenForegroundsAndEightBackgroundsComeRound) {
  ColourChoice choice{ListColours{}};
  Press(choice, std::string(15, 'F'));
  EXPECT_EQ(choice.working().slots[kNameSlot].fore, 13);  // 14 + 15, wrapped
  EXPECT_FALSE(choice.background());
  Press(choice, "f");
  EXPECT_EQ(choice.working().slots[kNameSlot].fore, 14);
  Press(choice, std::string(7, 'B'));
  EXPECT_EQ(choice.working().slots[kNameSlot].back, 7);
  EXPECT_TRUE(choice.background());
  Press(choice, "b");
  EXPECT_EQ(choice.working(), ListColours{});
}

TEST(ColourChoiceTest, FieldsAreSelectedAndOnlyTheSelectedOneChanges) {
  ColourChoice choice{ListColours{}};
  // The size foreground steps from 15 round to 0, the description background from 0 to 2, and the
  // last n selects the name field without changing its slot.
  Press(choice, "sFdBBn");
  EXPECT_EQ(choice.field(), kNameSlot);
  EXPECT_EQ(choice.working().slots[kNameSlot], (ColourSlot{14, 0}));
  EXPECT_EQ(choice.working().slots[kSizeSlot], (ColourSlot{0, 0}));
  EXPECT_EQ(choice.working().slots[kDescriptionSlot], (ColourSlot{7, 2}));
  EXPECT_EQ(Press(choice, "x1"), ColourChoice::Outcome::Continue);
  EXPECT_EQ(Press(choice, "q"), ColourChoice::Outcome::Accept);
  EXPECT_EQ(Press(choice, "\x1b"), ColourChoice::Outcome::Abandon);
}

TEST(ColourChoiceTest, ColourNames) {
  EXPECT_STREQ(ColourName(0), "Black");
  EXPECT_STREQ(ColourName(7), "LightGrey");
  EXPECT_STREQ(ColourName(13), "LightMagenta");
  EXPECT_STREQ(ColourName(15), "White");
}

}  // namespace
}  // namespace qov::filelist
