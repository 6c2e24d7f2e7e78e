/*
 * Tests the launcher from its parameters to the record numbers, without starting a host or reading
 * a file. A table drives PlanLaunch through its forms, and two further tests cover the search
 * words and the finished search line. The directory tests build record images in memory and offer
 * them to DirectorySearch one at a time, as the file reader would.
 */
#include "launcher/host_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launcher/directory_search.h"

using namespace qov::launcher;

namespace {

// One row of the table: the parameters, then the form, host command and directory file expected.
// The search words are checked in a test of their own.
struct PlanCase {
  std::vector<std::string> params;
  LaunchForm form;
  std::string hostCommand;
  std::string directoryFile;
};

class PlanTable : public ::testing::TestWithParam<PlanCase> {};

TEST_P(PlanTable, BuildsTheForm) {
  const PlanCase& c = GetParam();
  LaunchPlan plan = PlanLaunch(c.params);
  EXPECT_EQ(plan.form, c.form);
  EXPECT_EQ(plan.hostCommand, c.hostCommand);
  EXPECT_EQ(plan.directoryFile, c.directoryFile);
}

// One word more than kMaxSearchWords allows.
const std::vector<std::string> kEleven{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k"};

// The long rows pin the cut at 34 characters: "/H" leaves room for 32 digits, and "/Mx.KEY " with
// two words of ten and their blanks fills 30, so four digits of the third word remain.
INSTANTIATE_TEST_SUITE_P(
    Forms, PlanTable,
    ::testing::Values(
        PlanCase{{"bix", "cix"}, LaunchForm::Search, "/Q ", "KEVARDON.DIR"},
        PlanCase{{}, LaunchForm::Search, "/Q ", "KEVARDON.DIR"},
        PlanCase{{"/q", "bix"}, LaunchForm::Search, "/q ", "KEVARDON.DIR"},
        PlanCase{{"/qwork.dir", "bix"}, LaunchForm::Search, "/Qwork.DIR  ", "work.DIR "},
        PlanCase{{"/Qnodot"}, LaunchForm::Search, "/Qnodot.DIR  ", "nodot.DIR "},
        PlanCase{{"/Mlogon.txt", "A", "B"}, LaunchForm::Pass, "/Mlogon.KEY A B ", ""},
        PlanCase{{"/m", "A", "B"}, LaunchForm::Pass, "/M A B ", ""},
        PlanCase{{"/Hdo.this", "ignored"}, LaunchForm::Pass, "/Hdo.this", ""},
        PlanCase{{"/H0123456789012345678901234567890123456789"}, LaunchForm::Pass,
                 "/H01234567890123456789012345678901", ""},
        PlanCase{{"/Mx", "1234567890", "1234567890", "1234567890"}, LaunchForm::Pass,
                 "/Mx.KEY 1234567890 1234567890 1234", ""},
        PlanCase{{"/X"}, LaunchForm::InvalidParameter, "", ""},
        PlanCase{{"/"}, LaunchForm::InvalidParameter, "", ""},
        PlanCase{kEleven, LaunchForm::TooManyEntries, "", ""},
        PlanCase{{"/Q", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j"},
                 LaunchForm::TooManyEntries, "", ""},
        // Too many words only matters to the search forms.
        PlanCase{{"/M", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}, LaunchForm::Pass,
                 "/M a b c d e f g h i j ", ""}));

TEST(Plan, SearchWordsAreUpperCasedAndCut) {
  LaunchPlan plan = PlanLaunch({"/qwork.dir", "bix", std::string(40, 'x')});
  ASSERT_EQ(plan.searchWords.size(), 3u);
  // The /Q parameter is itself the first search word, with its extension as typed, since only the
  // directory file name is rebuilt.
  EXPECT_EQ(plan.searchWords[0], "/QWORK.DIR");
  EXPECT_EQ(plan.searchWords[1], "BIX");
  EXPECT_EQ(plan.searchWords[2], std::string(30, 'X'));
}

TEST(SearchLine, NumbersWithCommasSkippingNotFoundAndCut) {
  EXPECT_EQ(SearchCommandLine("/Q ", {3, 0, 7}), "/Q 3,7,");
  EXPECT_EQ(SearchCommandLine("/Q ", {0}), "/Q ");
  // The prefix takes 3 characters and five numbers with their commas take 30, so of the sixth only
  // its first digit fits within 34.
  EXPECT_EQ(SearchCommandLine("/Q ", {10001, 10002, 10003, 10004, 10005, 10006}),
            "/Q 10001,10002,10003,10004,10005,1");
}

// A directory file image: one 137-byte record per name.
std::vector<std::uint8_t> Records(const std::vector<std::string>& names) {
  std::vector<std::uint8_t> out;
  for (const std::string& n : names) {
    // The filler is not NUL, so a name read past its own end would pick up z's and show it.
    std::vector<std::uint8_t> rec(kDirectoryRecordSize, 'z');
    std::copy(n.begin(), n.end(), rec.begin());
    // A name of 30 bytes or more gets no NUL and has to be ended by the field's length.
    if (n.size() < kDirectoryNameSize) rec[n.size()] = 0;
    out.insert(out.end(), rec.begin(), rec.end());
  }
  return out;
}

// Offers the records of an image in order and returns the number each word got. The words must
// come in upper case, because DirectorySearch upper-cases the record names but not the words.
std::vector<int> Search(const std::vector<std::string>& words,
                        const std::vector<std::string>& names) {
  std::vector<std::uint8_t> file = Records(names);
  DirectorySearch s(words);
  for (std::size_t at = 0; at + kDirectoryRecordSize <= file.size(); at += kDirectoryRecordSize) {
    s.Offer(file.data() + at);
  }
  return s.numbers();
}

TEST(DirectorySearch, EachRecordGoesToTheFirstWordWithoutOne) {
  // Both words occur in record 2: the first gets it, the second the next one.
  EXPECT_EQ(Search({"BIX", "IX"}, {"nothing", "bix online", "six"}), (std::vector<int>{2, 3}));
  // The numbers come back in word order and count records from 1, including those that no word
  // took.
  EXPECT_EQ(Search({"BIX", "CIX"}, {"a", "b", "bix", "d", "e", "f", "CIX online"}),
            (std::vector<int>{3, 7}));
  EXPECT_EQ(Search({"ABC"}, {"bix", "cix"}), (std::vector<int>{0}));
  // A word keeps its first record.
  EXPECT_EQ(Search({"BIX"}, {"bix one", "bix two"}), (std::vector<int>{1}));
}

TEST(DirectorySearch, NameEndsAtNulOrThirtiethByte) {
  // The 31st byte and on are not part of the name.
  std::string full = std::string(29, 'a') + "B" + "TAIL";
  EXPECT_EQ(Search({"AB"}, {full}), (std::vector<int>{1}));
  EXPECT_EQ(Search({"BT"}, {full}), (std::vector<int>{0}));
  // Here the NUL at the second byte ends the name, and the Q's after it must not appear.
  std::vector<std::uint8_t> rec(kDirectoryRecordSize, 'Q');
  rec[0] = 'x';
  rec[1] = 0;
  EXPECT_EQ(DirectoryRecordName(rec.data()), "X");
}

}  // namespace
