/*
 * Plays typed keys into EditLines through the scripted terminal and checks the result, the lines
 * left in the vector and, for listings, the output. Keys are queued before the call, because the
 * editor reads them while it runs and the terminal fails the test when they run out. One table
 * covers the commands and limits; separate tests cover control bytes, listings and paging.
 */
#include "runtime/line_editor.h"

#include "runtime/scripted_terminal_test.h"

namespace qov::runtime {
namespace {

class LineEditorTest : public RuntimeTest {};

struct EditCase {
  const char* what;
  std::vector<std::string> before;
  // "\r" is RETURN. A line holding just "/" leaves text entry for the commands; once the text is
  // full the commands come without it.
  std::string keys;
  LineEditResult result;
  std::vector<std::string> after;
  // Width, then number of lines: {3, 10} cuts "abcdef" to "abc", and {79, 2} is full at two lines.
  LineEditorLimits limits{};
};

TEST_F(LineEditorTest, EditsTheLinesInPlace) {
  const EditCase cases[] = {
      {"new text", {}, "hello\rworld\r/\rs\r", LineEditResult::Saved, {"hello", "world"}},
      {"empty lines are text", {}, "a\r\rb\r/\rS\r", LineEditResult::Saved, {"a", "", "b"}},
      {"appended after the old text", {"one"}, "two\r/\rS\r", LineEditResult::Saved,
       {"one", "two"}},
      {"inserted before a line", {"a", "c"}, "/\rI\r2\rb\r/\rI\r1\r0\r/\rS\r",
       LineEditResult::Saved, {"0", "a", "b", "c"}},
      {"insert after the last line", {"a"}, "/\rI\r2\rz\r/\rS\r", LineEditResult::Saved,
       {"a", "z"}},
      {"a line deleted", {"a", "b", "c"}, "/\rD\r2\rS\r", LineEditResult::Saved, {"a", "c"}},
      {"a line typed again", {"a", "b"}, "/\rE\r1\rA2\rS\r", LineEditResult::Saved, {"A2", "b"}},
      {"RETURN keeps the line", {"a", "b"}, "/\rE\r2\r\rS\r", LineEditResult::Saved, {"a", "b"}},
      {"no such line", {"a"}, "/\rD\r0\rD\r2\rD\rx\rD\r\rE\r9\rI\r3\rS\r",
       LineEditResult::Saved, {"a"}},
      {"an unknown command shows the commands", {"a"}, "/\rZ\rS\r", LineEditResult::Saved, {"a"}},
      {"append again", {}, "a\r/\rA\rb\r/\rS\r", LineEditResult::Saved, {"a", "b"}},
      {"quit answered no, then saved", {"a"}, "b\r/\rQ\rN\rS\r", LineEditResult::Saved,
       {"a", "b"}},
      {"quit leaves the lines", {"a"}, "b\r/\rD\r1\rQ\rY\r", LineEditResult::Aborted, {"a"}},
      {"full text", {"a"}, "b\rQ\rY\r", LineEditResult::Aborted, {"a"}, {79, 2}},
      {"full text saved", {}, "a\rb\rS\r", LineEditResult::Saved, {"a", "b"}, {79, 2}},
      {"lines cut to the width", {}, "abcdef\r/\rS\r", LineEditResult::Saved, {"abc"}, {3, 10}},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The terminal serves all cases, so keys left by a failed one would be typed into the next.
    term.keys.clear();
    term.Keys(c.keys);
    std::vector<std::string> lines = c.before;
    EXPECT_EQ(EditLines(lines, c.limits), c.result);
    EXPECT_EQ(lines, c.after);
    // Keys left over mean the editor ended sooner than the script expects.
    EXPECT_TRUE(term.keys.empty());
  }
}

TEST_F(LineEditorTest, TypedControlBytesNeverReachTheText) {
  // ESC, TAB, DEL and an extended key are typed inside a line.
  term.Keys("a\x1b[2J\tb\x7f");
  // Pushed one by one because a 0 inside the literal would end the string. 72 is also the letter
  // "H", which would show up in the text if only the 0 were dropped.
  term.keys.push_back(0);
  term.keys.push_back(72);
  term.Keys("c\r/\rS\r");
  std::vector<std::string> lines;
  ASSERT_EQ(EditLines(lines), LineEditResult::Saved);
  // Just the ESC byte goes, so "[2J" stays as plain text; DEL does not take back the "b".
  EXPECT_EQ(lines, std::vector<std::string>{"a[2Jbc"});
}

TEST_F(LineEditorTest, ListingShowsTheTextInert) {
  // The old text's codes and control bytes are shown, never acted on: a
  // "^Z" code would otherwise end the program.
  std::vector<std::string> lines = {"^C1red^Z", "bell\a"};
  term.Keys("/\rL\rS\r");
  ASSERT_EQ(EditLines(lines), LineEditResult::Saved);
  EXPECT_FALSE(term.ended);
  std::string out = term.Take();
  // The bell byte is listed as "?", while the stored line keeps it.
  EXPECT_NE(out.find("  1: ^C1red^Z\r\n  2: bell?\r\n"), std::string::npos) << out;
  EXPECT_EQ(lines, (std::vector<std::string>{"^C1red^Z", "bell\a"}));
}

TEST_F(LineEditorTest, LongListsPage) {
  // The text shown at the start goes on at the More prompt; the list of L
  // is stopped there.
  std::vector<std::string> lines(25, "x");
  // The first RETURN answers the More prompt of the opening display. N stops the second listing
  // without a RETURN, so S follows it directly.
  term.Keys("\r/\rL\rNS\r");
  ASSERT_EQ(EditLines(lines), LineEditResult::Saved);
  std::string out = term.Take();
  std::size_t first = out.find(" 25: x");
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(out.find(" 20: x", first), std::string::npos);
  EXPECT_EQ(out.find(" 21: x", first), std::string::npos);
}

}  // namespace
}  // namespace qov::runtime
