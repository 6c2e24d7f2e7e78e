#include "node/telnet.h"

#include <gtest/gtest.h>

#include <initializer_list>

using namespace qov::node;

namespace {

std::string B(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s += static_cast<char>(b);
  return s;
}

constexpr int IAC = 255, WILL = 251, WONT = 252, DO = 253, DONT = 254, SB = 250, SE = 240;

// A protocol after its opening offers, fed the bytes in one piece.
TelnetInput Fed(TelnetProtocol& t, const std::string& bytes) {
  TelnetInput in;
  t.Feed(bytes, in);
  return in;
}

TEST(Telnet, OpeningOffers) {
  TelnetProtocol t;
  EXPECT_EQ(t.Start(), B({IAC, WILL, 1, IAC, WILL, 3, IAC, DO, 3, IAC, DO, 31, IAC, WILL, 0,
                          IAC, DO, 0}));
  // Asked once only: a second start sends nothing.
  EXPECT_EQ(t.Start(), "");
}

struct Case {
  const char* what;
  std::string input;
  std::string data;
  std::string reply;
};

// The row's words name it in test listings (its strings hold raw bytes).
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class TelnetInputTable : public ::testing::TestWithParam<Case> {};

TEST_P(TelnetInputTable, Gives) {
  TelnetProtocol t;
  t.Start();
  TelnetInput in = Fed(t, GetParam().input);
  EXPECT_EQ(in.data, GetParam().data) << GetParam().what;
  EXPECT_EQ(in.reply, GetParam().reply) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TelnetInputTable,
    ::testing::Values(
        Case{"plain bytes", "abc\x80\xfe", "abc\x80\xfe", ""},
        Case{"CR NUL is one CR", "a\r" + B({0}) + "b", "a\rb", ""},
        Case{"CR LF is one CR", "a\r\nb", "a\rb", ""},
        Case{"CR then a key", "\rx\r\r", "\rx\r\r", ""},
        Case{"lone LF stays", "a\nb", "a\nb", ""},
        Case{"NUL alone is dropped", B({'a', 0, 0, 'b'}), "ab", ""},
        Case{"IAC IAC is 255", B({IAC, IAC, 'x'}), B({255, 'x'}), ""},
        Case{"interrupt is Ctrl-C", B({IAC, 244}), "\x03", ""},
        Case{"erase character is Backspace", B({IAC, 247}), "\b", ""},
        Case{"other commands vanish", B({'a', IAC, 241, IAC, 249, IAC, 242, 'b'}), "ab", ""},
        Case{"answers to our offers are silent",
             B({IAC, DO, 1, IAC, DO, 3, IAC, WILL, 3, IAC, WILL, 31, IAC, DO, 0, IAC, WILL, 0, 'k'}),
             "k", ""},
        Case{"refusals of our offers are silent", B({IAC, DONT, 1, IAC, WONT, 31}), "", ""},
        Case{"unknown options refused", B({IAC, DO, 24, IAC, WILL, 24}),
             "", B({IAC, WONT, 24, IAC, DONT, 24})},
        Case{"the client's echo is refused", B({IAC, WILL, 1}), "", B({IAC, DONT, 1})},
        Case{"an option turned off is confirmed", B({IAC, DO, 1, IAC, DONT, 1, IAC, DONT, 1}),
             "", B({IAC, WONT, 1})},
        Case{"a repeated yes is not answered", B({IAC, DO, 1, IAC, DO, 1, IAC, DO, 1}), "", ""},
        Case{"an option asked for again after no", B({IAC, DONT, 1, IAC, DO, 1}), "",
             B({IAC, WILL, 1})},
        Case{"a CR before a negotiation still folds", B({'\r', IAC, 241, 0, 'z'}), "\rz", ""},
        Case{"window size is no data", B({IAC, SB, 31, 0, 80, 0, 24, IAC, SE, 'q'}), "q", ""},
        Case{"an overlong subnegotiation is dropped",
             B({IAC, SB, 31}) + std::string(10000, 'x') + B({IAC, SE, 'q'}), "q", ""},
        Case{"a command inside a subnegotiation ends it", B({IAC, SB, 31, 1, IAC, DO, 24, 'q'}),
             "q", B({IAC, WONT, 24})},
        Case{"a cut-off command at the end", B({'a', IAC}), "a", ""}));

TEST(Telnet, WindowSizes) {
  struct Row {
    std::string bytes;
    bool changed;
    WindowSize size;
  };
  const Row rows[] = {
      {B({IAC, SB, 31, 0, 80, 0, 24, IAC, SE}), true, {80, 24}},
      {B({IAC, SB, 31, 1, 44, 0, 50, IAC, SE}), true, {300, 50}},
      // 255 is sent doubled inside a subnegotiation.
      {B({IAC, SB, 31, 0, IAC, IAC, 0, 40, IAC, SE}), true, {255, 40}},
      {B({IAC, SB, 31, 0xFF, 0xFF, 0xFF, 0xFF, IAC, SE}), false, {}},  // undoubled: wrong length
      {B({IAC, SB, 31, IAC, IAC, IAC, IAC, IAC, IAC, IAC, IAC, IAC, SE}), true, {1000, 1000}},
      {B({IAC, SB, 31, 0, 0, 0, 24, IAC, SE}), false, {}},    // width unknown
      {B({IAC, SB, 31, 0, 80, 0, IAC, SE}), false, {}},        // too short
      {B({IAC, SB, 31, 0, 80, 0, 24, 0, IAC, SE}), false, {}}, // too long
      {B({IAC, SB, 24, 0, 80, 0, 24, IAC, SE}), false, {}},   // another option
  };
  for (const Row& r : rows) {
    TelnetProtocol t;
    t.Start();
    TelnetInput in = Fed(t, r.bytes);
    EXPECT_EQ(in.windowChanged, r.changed);
    if (r.changed) {
      EXPECT_EQ(in.window, r.size);
    }
    EXPECT_EQ(in.data, "");
  }
}

TEST(Telnet, SequencesCutBetweenPieces) {
  std::string all = B({'a', '\r', 0, IAC, IAC, IAC, SB, 31, 0, 100, 0, 30, IAC, SE, IAC, DO, 24, 'b'});
  TelnetProtocol t;
  t.Start();
  TelnetInput in;
  for (char c : all) t.Feed(std::string_view(&c, 1), in);
  EXPECT_EQ(in.data, B({'a', '\r', 255, 'b'}));
  EXPECT_EQ(in.reply, B({IAC, WONT, 24}));
  EXPECT_TRUE(in.windowChanged);
  EXPECT_EQ(in.window, (WindowSize{100, 30}));
}

TEST(Telnet, OutputEscapes) {
  TelnetProtocol t;
  t.Start();
  EXPECT_EQ(t.Encode(B({'a', 255, 'b'})), B({'a', 255, 255, 'b'}));
  // Not binary yet: a bare CR goes out as CR NUL, also across pieces.
  EXPECT_EQ(t.Encode("x\ry\r\n"), B({'x', '\r', 0, 'y', '\r', '\n'}));
  EXPECT_EQ(t.Encode("\r"), "\r");
  EXPECT_EQ(t.Encode("z"), B({0, 'z'}));
  EXPECT_FALSE(t.weBinary());
  Fed(t, B({IAC, DO, 0}));
  EXPECT_TRUE(t.weBinary());
  EXPECT_EQ(t.Encode("x\ry"), "x\ry");
}

TEST(Telnet, NegotiatedState) {
  TelnetProtocol t;
  t.Start();
  EXPECT_FALSE(t.weEcho());
  Fed(t, B({IAC, DO, 1, IAC, WILL, 31, IAC, WILL, 0}));
  EXPECT_TRUE(t.weEcho());
  EXPECT_TRUE(t.clientSendsWindowSize());
  EXPECT_TRUE(t.clientBinary());
  Fed(t, B({IAC, WONT, 0}));
  EXPECT_FALSE(t.clientBinary());
}

}  // namespace
