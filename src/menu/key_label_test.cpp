#include "menu/key_label.h"

#include <gtest/gtest.h>

using namespace qov::menu;

namespace {

struct LabelCase {
  const char* keyTemplate;
  char key;
  const char* coded;
};

class KeyColumns : public ::testing::TestWithParam<LabelCase> {};

TEST_P(KeyColumns, Build) {
  const LabelCase& c = GetParam();
  EXPECT_EQ(KeyColumn(c.keyTemplate, c.key), c.coded) << c.keyTemplate << " " << c.key;
}

INSTANTIATE_TEST_SUITE_P(
    Templates, KeyColumns,
    ::testing::Values(
        LabelCase{"^C0*", 'A', "^C0A"},               // letters exactly as substituted
        LabelCase{"^X6(^X07*^X6)", 'B', "^C0^X6(^X07B^X6)"},
        LabelCase{"[*]", 'A', "^C0[A]"},              // no colour of its own
        LabelCase{"^x2", 'A', "^C0^x2A"},             // no "*": the key goes last
        LabelCase{"^c3*", 'C', "^c3C"},
        LabelCase{"^C0*", '1', "^C0^A^A1"},           // the digit stays a key
        LabelCase{"^X*", '7', "^C0^X^A^A7"},
        LabelCase{"^C0*", '^', "^C0^^"},
        LabelCase{"(^*)", 'A', "^C0(A)"},             // a loose caret cannot take the key
        LabelCase{"^^*", 'A', "^C0^^A"}));            // an escaped caret stays

}  // namespace
