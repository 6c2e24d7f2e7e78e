// A converted file shown in a real terminal: the colours the codes asked for
// are the colours on the screen.
#include <gtest/gtest.h>

#include <map>

#include "harness/board.h"

namespace qov::test {
namespace {

struct Cell {
  int foreground = 39;  // the terminal's default
  bool bold = false;
};

// The attributes of the first character of each word on a captured screen,
// read from the SGR sequences of tmux's capture.
std::map<std::string, Cell> WordColours(const std::string& screen) {
  std::map<std::string, Cell> words;
  Cell now;
  std::string word;
  Cell wordStart;
  auto endWord = [&] {
    if (!word.empty() && !words.count(word)) words[word] = wordStart;
    word.clear();
  };
  for (std::size_t i = 0; i < screen.size(); ++i) {
    if (screen[i] == '\x1b' && i + 1 < screen.size() && screen[i + 1] == '[') {
      std::size_t m = screen.find('m', i);
      if (m == std::string::npos) break;
      std::string params = screen.substr(i + 2, m - i - 2);
      std::size_t at = 0;
      do {
        std::size_t semi = params.find(';', at);
        int p = std::atoi(params.substr(at, semi - at).c_str());
        if (p == 0) now = Cell{};
        if (p == 1) now.bold = true;
        if (p == 22) now.bold = false;
        if ((p >= 30 && p <= 37) || p == 39) now.foreground = p;
        at = semi == std::string::npos ? params.size() + 1 : semi + 1;
      } while (at <= params.size());
      i = m;
      continue;
    }
    char c = screen[i];
    if (std::isalpha(static_cast<unsigned char>(c))) {
      if (word.empty()) wordStart = now;
      word += c;
    } else {
      endWord();
    }
  }
  endWord();
  return words;
}

TEST(ConverterTmuxTest, ConvertedFileShowsItsColours) {
  Board board;
  board.WriteText("NEWS.TXT", {"^X3green ^C1^C33bold ^X6six", "^X4red^C0 plain ^X2yellow"});
  RunSpec spec;
  spec.program = "qovatyp3";
  spec.args = {"NEWS.TXT", "AE"};
  spec.input = "OUT.ANS\r";
  ASSERT_EQ(board.Run(spec).exitCode, 0);

  TmuxSession tmux("sh -c 'cat OUT.ANS; sleep 30'", board.dir());
  ASSERT_TRUE(tmux.WaitFor("yellow"));
  std::map<std::string, Cell> words = WordColours(tmux.Capture(true));
  const struct {
    std::string word;
    int foreground;
    bool bold;
  } expect[] = {
      {"green", 32, false}, {"bold", 33, true},  {"six", 36, true},
      {"red", 31, false},   {"plain", 39, false}, {"yellow", 33, false},
  };
  for (const auto& e : expect) {
    ASSERT_TRUE(words.count(e.word)) << e.word;
    EXPECT_EQ(words[e.word].foreground, e.foreground) << e.word;
    EXPECT_EQ(words[e.word].bold, e.bold) << e.word;
  }
}

}  // namespace
}  // namespace qov::test
