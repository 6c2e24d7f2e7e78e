#include "node/telnet.h"

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <map>
#include <vector>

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

// The telnet cases both ends of the line are tested with (the browser
// page's tests read the same file).
struct Case {
  std::string what, input, data, reply;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

std::string Trim(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// A field of bytes: numbers, telnet and control names, 'text', N*B.
std::string Bytes(const std::string& field) {
  static const std::map<std::string, int> names = {
      {"IAC", IAC}, {"DONT", DONT}, {"DO", DO}, {"WONT", WONT}, {"WILL", WILL}, {"SB", SB},
      {"SE", SE},   {"NUL", 0},     {"CR", 13}, {"LF", 10}};
  std::string out;
  std::size_t at = 0;
  while ((at = field.find_first_not_of(' ', at)) != std::string::npos) {
    if (field[at] == '\'') {
      std::size_t close = field.find('\'', at + 1);
      out += field.substr(at + 1, close - at - 1);
      at = close + 1;
      continue;
    }
    std::size_t end = std::min(field.find(' ', at), field.size());
    std::string token = field.substr(at, end - at);
    at = end;
    std::size_t star = token.find('*');
    if (star != std::string::npos) {
      out.append(std::stoul(token.substr(0, star)), static_cast<char>(std::stoi(token.substr(star + 1))));
    } else if (names.count(token)) {
      out += static_cast<char>(names.at(token));
    } else {
      out += static_cast<char>(std::stoi(token));
    }
  }
  return out;
}

std::vector<Case> DoorCases() {
  std::ifstream file(QOV_SOURCE_DIR "/tests/telnet/cases.txt");
  std::vector<Case> cases;
  for (std::string line; std::getline(file, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::size_t at = 0;
    for (std::size_t bar; (bar = line.find('|', at)) != std::string::npos; at = bar + 1)
      fields.push_back(line.substr(at, bar - at));
    fields.push_back(line.substr(at));
    if (fields.size() != 6) {
      ADD_FAILURE() << "a row without its six fields: " << line;
      continue;
    }
    cases.push_back({Trim(fields[0]), Bytes(fields[1]), Bytes(fields[2]), Bytes(fields[3])});
  }
  return cases;
}

class TelnetInputTable : public ::testing::TestWithParam<Case> {};

TEST_P(TelnetInputTable, Gives) {
  TelnetProtocol t;
  t.Start();
  TelnetInput in = Fed(t, GetParam().input);
  EXPECT_EQ(in.data, GetParam().data) << GetParam().what;
  EXPECT_EQ(in.reply, GetParam().reply) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Cases, TelnetInputTable, ::testing::ValuesIn(DoorCases()));

TEST(Telnet, TheCaseTableIsRead) {
  std::vector<Case> cases = DoorCases();
  ASSERT_FALSE(cases.empty());
  EXPECT_EQ(cases.front().input, "abc\x80\xfe");
}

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

// Binary output copies the runs between two IACs whole: every byte value,
// IACs in a row and at either end of a piece, each piece appended after
// what is already waiting. A CR that ends binary output still counts when
// binary is switched off.
TEST(Telnet, BinaryOutputDoublesOnlyIac) {
  TelnetProtocol t;
  t.Start();
  Fed(t, B({IAC, DO, 0}));
  std::string data = B({255, 255, 0});
  for (int i = 0; i < 256; ++i) data += static_cast<char>(i);
  data += B({'\r', 0, '\r', 255, 255});
  std::string expected;
  for (char c : data) {
    expected += c;
    if (static_cast<unsigned char>(c) == 255) expected += c;
  }
  std::string out = "waiting";
  std::size_t from = 0;
  for (std::size_t to : {1, 2, 3, 4, 140, 141, 259, 260, 264}) {
    t.EncodeOnto(std::string_view(data).substr(from, to - from), out);
    from = to;
  }
  EXPECT_EQ(out, "waiting" + expected);
  EXPECT_EQ(t.Encode("\r"), "\r");
  Fed(t, B({IAC, DONT, 0}));
  EXPECT_FALSE(t.weBinary());
  EXPECT_EQ(t.Encode("z"), B({0, 'z'}));
}

// Once the client sends binary, every byte but IAC is data: a file's CR LF,
// CR NUL and NUL arrive as they were sent.
TEST(Telnet, BinaryInputKeepsEveryByte) {
  TelnetProtocol t;
  t.Start();
  Fed(t, B({IAC, WILL, 0}));
  TelnetInput in;
  t.Feed(B({'\r', '\n', '\r', 0, 0, IAC, IAC, '\r'}), in);
  t.Feed(B({'\n'}), in);
  EXPECT_EQ(in.data, B({'\r', '\n', '\r', 0, 0, 255, '\r', '\n'}));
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
