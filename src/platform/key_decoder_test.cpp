#include "platform/key_decoder.h"

#include <gtest/gtest.h>

using namespace qov::platform;
using Keys = std::vector<int>;

namespace {

// Feeds the bytes, then lets the escape timeout run out.
Keys Decode(const std::string& bytes, bool timeout = true) {
  KeyDecoder d;
  Keys out;
  for (char c : bytes) d.Feed(static_cast<unsigned char>(c), out);
  if (timeout) d.Timeout(out);
  return out;
}

struct Case {
  std::string bytes;
  Keys keys;
};

class KeyTable : public ::testing::TestWithParam<Case> {};

TEST_P(KeyTable, Decodes) { EXPECT_EQ(Decode(GetParam().bytes), GetParam().keys); }

INSTANTIATE_TEST_SUITE_P(
    Sequences, KeyTable,
    ::testing::Values(
        Case{"a", {'a'}}, Case{"\x7f", {8}}, Case{"\x03", {3}}, Case{"\r", {13}},
        Case{"\x1b[A", {0, 72}}, Case{"\x1bOB", {0, 80}}, Case{"\x1b[C", {0, 77}},
        Case{"\x1b[D", {0, 75}}, Case{"\x1b[H", {0, 71}}, Case{"\x1bOF", {0, 79}},
        Case{"\x1b[1~", {0, 71}}, Case{"\x1b[7~", {0, 71}}, Case{"\x1b[4~", {0, 79}},
        Case{"\x1b[8~", {0, 79}}, Case{"\x1b[2~", {0, 82}}, Case{"\x1b[3~", {0, 83}},
        Case{"\x1b[5~", {0, 73}}, Case{"\x1b[6~", {0, 81}}, Case{"\x1b[1;5D", {0, 115}},
        Case{"\x1b[1;5C", {0, 116}}, Case{"\x1b[1;5F", {0, 117}}, Case{"\x1b[4;5~", {0, 117}},
        Case{"\x1bOP", {0, 59}}, Case{"\x1bOS", {0, 62}}, Case{"\x1b[11~", {0, 59}},
        Case{"\x1b[15~", {0, 63}}, Case{"\x1b[17~", {0, 64}}, Case{"\x1b[21~", {0, 68}},
        Case{"\x1b[[A", {0, 59}}, Case{"\x1b[[E", {0, 63}},
        // Unknown sequences are swallowed whole; what follows still counts.
        Case{"\x1b[99;3Zx", {'x'}}, Case{"\x1bOZy", {'y'}},
        // A lone ESC, and ESC followed by an ordinary key.
        Case{"\x1b", {27}}, Case{"\x1bq", {27, 'q'}}, Case{"\x1b\x1b[A", {27, 0, 72}}));

TEST(KeyDecoder, PendingUntilTheSequenceEnds) {
  KeyDecoder d;
  Keys out;
  d.Feed(27, out);
  EXPECT_TRUE(d.pending());
  d.Feed('[', out);
  EXPECT_TRUE(d.pending());
  d.Feed('B', out);
  EXPECT_FALSE(d.pending());
  EXPECT_EQ(out, (Keys{0, 80}));
  // A partial sequence cut by the timeout gives no key.
  d.Feed(27, out);
  d.Feed('[', out);
  d.Timeout(out);
  EXPECT_EQ(out, (Keys{0, 80}));
}

}  // namespace
