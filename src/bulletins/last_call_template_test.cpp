/*
 * Checks the last-caller template from parsing through call comparison to the finished text. Most
 * cases feed literal template bytes to ParseTemplate or a literal line to ParseCounterLine, and
 * one writes a counter line and reads it back. The Call helper supplies the caller, with a length
 * of 67 minutes unless told otherwise.
 */
#include "bulletins/last_call_template.h"

#include <gtest/gtest.h>

using namespace qov::bulletins;

namespace {

LastCall Call(const std::string& first, const std::string& last, const std::string& time,
              int minutes = 67) {
  // The whole name is joined from its parts, so the three name fields agree.
  return LastCall{time, first + " " + last, first, last, minutes};
}

TEST(ParseTemplate, LinesAndCounterLine) {
  // The counter key is found in lower case as well, and the line after it must not show up among
  // the lines.
  LastCallTemplate t = ParseTemplate("one\r\ntwo\r\nnc:41     JOHN SMITH 14:05\r\nnever read\r\n");
  EXPECT_EQ(t.lines, (std::vector<std::string>{"one", "two"}));
  ASSERT_TRUE(t.counter);
  // Two lines of three characters plus CR LF come first: 2 * 5 = 10.
  EXPECT_EQ(t.counter->offset, 10u);
  EXPECT_EQ(t.counter->number, 41u);
  EXPECT_EQ(t.counter->stored, "     JOHN SMITH 14:05");
  EXPECT_FALSE(t.endedAtEnd);
}

TEST(ParseTemplate, WhereTheTemplateEnds) {
  struct Case {
    const char* name;
    std::string bytes;
    std::size_t lines;
    bool counter;
    bool endedAtEnd;
  } cases[] = {
      {"empty file", "", 0, false, true},
      {"counter first", "NC:5\r\nline\r\n", 0, true, false},
      {"short template", "a\r\nb\r\n", 2, false, true},
      {"exactly ten", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n", 10, false, false},
      {"counter as eleventh", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\nNC:3\n", 10, false, false},
      {"ctrl-z ends", "a\r\n\x1aNC:3\r\n", 1, false, true},
      {"long line in pieces", std::string(300, 'w') + "\r\nNC:1\r\n", 3, true, false},
  };
  // In the long-line case, 300 characters at a width of 129 arrive as pieces of 129, 129 and 42,
  // each counting as a template line.
  for (const Case& c : cases) {
    LastCallTemplate t = ParseTemplate(c.bytes);
    EXPECT_EQ(t.lines.size(), c.lines) << c.name;
    EXPECT_EQ(t.counter.has_value(), c.counter) << c.name;
    EXPECT_EQ(t.endedAtEnd, c.endedAtEnd) << c.name;
  }
}

TEST(ParseCounterLine, Numbers) {
  EXPECT_EQ(ParseCounterLine("NC:9999", 0).number, 9999u);
  EXPECT_EQ(ParseCounterLine("NC:9999999999 A B 1", 0).number, 9999999999u);
  EXPECT_EQ(ParseCounterLine("NC:", 0).number, 0u);
  // Digits must follow the key directly; a blank there ends the number before it starts.
  EXPECT_EQ(ParseCounterLine("NC: 12", 0).number, 0u);
  // Forty nines are cut to the first eighteen, and the next check shows that this value no longer
  // grows.
  EXPECT_EQ(ParseCounterLine(std::string("NC:") + std::string(40, '9'), 0).number,
            999999999999999999u);
  EXPECT_EQ(NextCallerNumber(999999999999999999u), 999999999999999999u);
}

TEST(SameCall, Table) {
  struct Case {
    const char* stored;
    LastCall call;
    bool same;
  } cases[] = {
      {"     JOHN SMITH 14:05", Call("JOHN", "SMITH", "14:05"), true},
      {"     JOHN SMITH 14:05", Call("JOHN", "SMITH", "14:05 31/05"), true},
      {"     JOHN SMITH 14:05 31/05", Call("JOHN", "SMITH", "14:05 01/06"), true},  // time to its blank
      {"     JOHN SMITH 14:05", Call("JOHN", "SMITH", "14:06"), false},
      {"     JOHN SMITH 14:05", Call("JANE", "SMITH", "14:05"), false},
      {"     JOHN SMITH 14:05", Call("JOHN", "SMYTHE", "14:05"), false},
      {"     JOHN SMITH", Call("JOHN", "SMITH", "14:05"), false},  // no stored time
      {"", Call("JOHN", "SMITH", "14:05"), false},
      {"     ANNE VAN DYKE 09:00", Call("ANNE", "VAN DYKE", "09:00"), true},
      {"     ANNE VAN DYKE 09:00", Call("ANNE", "VAN DYKE", "09:01"), false},
      {"       14:05", LastCall{"14:05", "", "", "", 0}, false},  // empty names never match
  };
  for (const Case& c : cases) {
    // The 41 is arbitrary, as SameCall looks only at the stored text.
    CounterLine counter{0, 41, c.stored};
    EXPECT_EQ(SameCall(counter, c.call), c.same) << c.stored << " / " << c.call.name << " "
                                                 << c.call.time;
  }
}

TEST(CounterLineText, NumberLeftAlignedInSeven) {
  // The two digits and five blanks fill the seven-character field.
  EXPECT_EQ(CounterLineText(42, Call("JOHN", "SMITH", "14:05")), "NC:42     JOHN SMITH 14:05\r\n");
  EXPECT_EQ(CounterLineText(10000, Call("JOHN", "SMITH", "1")), "NC:10000  JOHN SMITH 1\r\n");
  // Eight digits overflow the field, so no blank is left before the name.
  EXPECT_EQ(CounterLineText(12345678, Call("A", "B", "1")), "NC:12345678A B 1\r\n");
  // What is written reads back as the same call.
  LastCall call = Call("ANNE", "VAN DYKE", "09:00 1/6");
  // ParseCounterLine takes a line without its end, hence the two characters cut off. The stored
  // time is then read as "09:00", which the call's "09:00 1/6" begins with.
  std::string line = CounterLineText(7, call);
  EXPECT_TRUE(SameCall(ParseCounterLine(line.substr(0, line.size() - 2), 0), call));
}

TEST(RenderTemplate, MacrosAndEnding) {
  LastCall call = Call("JOHN", "SMITH", "14:05");
  // The second CR LF appears because the template ran to its end without a counter line.
  EXPECT_EQ(RenderTemplate(ParseTemplate("%first %LAST was on for %DURATION minutes\r\n"), call,
                           std::nullopt),
            "JOHN SMITH was on for 67 minutes\r\n\r\n");
  // Only the first %CALLERNUM in the line is replaced, the later one stays as typed. The counter
  // line stops the template, so no extra empty line follows.
  EXPECT_EQ(RenderTemplate(ParseTemplate("#%CALLERNUM at %time, %callernum\r\nNC:41\r\n"), call, 41),
            "#41 at 14:05, %callernum\r\n");
  // A last line without a line end still counts and gets one in the output; the missing number
  // leaves nothing before the full stop.
  EXPECT_EQ(RenderTemplate(ParseTemplate("Caller %CALLERNUM."), call, std::nullopt),
            "Caller .\r\n\r\n");
  // A leading counter line leaves no text and no closing empty line, whereas an empty template
  // still yields one CR LF.
  EXPECT_EQ(RenderTemplate(ParseTemplate("NC:41\r\n"), call, 41), "");
  EXPECT_EQ(RenderTemplate(ParseTemplate(""), call, std::nullopt), "\r\n");
}

TEST(FixedBulletin, WithAndWithoutDuration) {
  LastCall call = Call("JOHN", "SMITH", "14:05");
  EXPECT_EQ(FixedBulletin(call, true),
            "\r\nThe last caller was JOHN SMITH\r\nwho logged on at 14:05 for 67 Mins.");
  EXPECT_EQ(FixedBulletin(call, false), "\r\nThe last caller was JOHN SMITH\r\nwho logged on at 14:05");
}

}  // namespace
