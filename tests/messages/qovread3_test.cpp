// QOVREAD3, the callers' message door, on a small base: who may read what,
// new messages and last-read pointers, received marks, replies, aborts,
// and many doors posting while the sysop's tool purges.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

#include "mess_board.h"

namespace qov::test {
namespace {

// Each call of Door is a separate run, so whatever one caller leaves for the next is in the
// board's files. The tests call it several times in a row to check just that.
class ReadTest : public MessTest {
 protected:
  // Runs the door as the caller "first last" with the lines typed.
  RunResult Door(const std::string& first, const std::string& last, const std::string& keys,
                 const std::string& fakeTime = "", const std::string& word = "") {
    RunSpec run;
    run.program = "qovread3";
    run.args = {"F" + first, "L" + last};
    if (!word.empty()) run.args.push_back(word);
    run.input = keys;
    run.env = {{"PATH", "/usr/bin:/bin"}};
    run.fakeTime = fakeTime;
    RunResult r = board.Run(run);
    // EXPECT is needed here, since gtest's ASSERT macros work only in functions that return void.
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_FALSE(r.timedOut) << r.out;
    return r;
  }
  static bool Has(const std::string& out, const std::string& text) {
    return out.find(text) != std::string::npos;
  }
  void Text(const std::string& dir, int number, const std::string& body) {
    board.WriteBytes(dir + std::to_string(number) + ".MSG", body);
  }
};

TEST_F(ReadTest, AreasAndPrivateMessagesFollowLevelMemberListAndSysop) {
  // The second field is the level an area asks for, and Club also has a member list. ANN LEE with
  // level 1 gets only Open, BOB KAY with level 5 also High and, by the list, Club. JOHN SMITH has
  // level 0 but sees all four as the sysop.
  MultiArea({"open;0;Open", "high;5;High", "club;0;Club;Y;CLUB.LST", "boss;9;Boss"});
  board.WriteBytes("CLUB.LST", "BOB KAY\r\nCAL MAYERS\r\n");
  Users({{"ANN LEE", 1}, {"BOB KAY", 5}, {"CAL MAY", 5}, {"JOHN SMITH", 0}});
  Index("open/", {Msg{.text = 1, .from = "BOB KAY", .to = "ANN LEE", .subject = "secret", .priv = true},
                  Msg{.text = 2, .from = "CAL MAY", .to = "ALL", .subject = "public"}});
  Text("open/", 1, "for ann\r\n");
  Text("open/", 2, "for all\r\n");
  struct Case {
    std::string first, last;
    std::string areas;  // the areas listed, by their names
    bool seesPrivate;
  };
  // CAL MAY is not CAL MAYERS: a name on the list is the whole name.
  for (const Case& c : {Case{"ANN", "LEE", "Open", true}, Case{"BOB", "KAY", "Open High Club", true},
                        Case{"CAL", "MAY", "Open High", false},
                        Case{"JOHN", "SMITH", "Open High Club Boss", true}}) {
    RunResult r = Door(c.first, c.last, "A\r\r1\r2\rQ\r");
    std::string listed;
    // The blanks and the bracket around the name tie the match to a line of the area list, so that
    // a name elsewhere in the output does not count.
    for (const char* name : {"Open", "High", "Club", "Boss"})
      if (Has(r.out, std::string("  ") + name + "  (")) listed += (listed.empty() ? "" : " ") + std::string(name);
    EXPECT_EQ(listed, c.areas) << c.first;
    // The private message is shown to its addressee, its writer and the sysop; CAL MAY is none of
    // these.
    EXPECT_EQ(Has(r.out, "for ann"), c.seesPrivate) << c.first << r.out;
    EXPECT_TRUE(Has(r.out, "for all")) << c.first;
  }
}

TEST_F(ReadTest, NewMessagesAndPointersAreEachCallersOwnAndOnlyTheAddresseeMarksReceived) {
  SingleArea();
  Users({{"ANN LEE", 1}, {"BOB KAY", 1}});
  // The text numbers have gaps, so a pointer that kept the position in the index (1 to 3) would
  // differ from one that keeps the text number (3, 5, 9).
  Index("", {Msg{.text = 3, .from = "BOB KAY", .subject = "one"},
             Msg{.text = 5, .from = "BOB KAY", .to = "ANN LEE", .subject = "two"},
             Msg{.text = 9, .from = "ANN LEE", .subject = "three"}});
  for (int t : {3, 5, 9}) Text("MSG/", t, "text " + std::to_string(t) + "\r\n");

  RunResult bob = Door("BOB", "KAY", "\r\r\rQ\r");
  EXPECT_TRUE(Has(bob.out, "You have 0 new messages to you")) << bob.out;
  EXPECT_TRUE(Has(bob.out, "3 messages, 3 new"));
  EXPECT_TRUE(Has(bob.out, "text 9"));
  EXPECT_FALSE(ReadIndex()[1].received);  // read by somebody else

  // The log-on notice alone: the count, nothing read.
  RunResult notice = Door("ANN", "LEE", "", "", "MY");
  // The whole output is compared, so a menu or prompt after the notice would fail here. The run
  // gets no input at all.
  EXPECT_EQ(notice.out, "\r\nQOVREAD3 v3.56\r\nYou have 1 new messages to you\r\n");
  // BOB KAY's run may already have made the file; what counts is that it has no line for ANN LEE.
  EXPECT_FALSE(board.Exists("LASTREAD.QOV") && Has(board.Read("LASTREAD.QOV"), "ANN"));

  // Two RETURNs read texts 3 and 5 and stop before 9, which leaves one new message for her next
  // run.
  RunResult ann = Door("ANN", "LEE", "\r\rQ\r");
  EXPECT_TRUE(Has(ann.out, "You have 1 new messages to you")) << ann.out;
  EXPECT_TRUE(Has(ann.out, "3 messages, 3 new"));
  EXPECT_TRUE(Has(ann.out, "text 5"));
  EXPECT_FALSE(Has(ann.out, "text 9"));
  std::vector<Msg> idx = ReadIndex();
  EXPECT_TRUE(idx[1].received);
  EXPECT_FALSE(idx[0].received);
  EXPECT_EQ(idx[1].reserved, std::string(4, '\0'));

  // Each caller starts after what he read himself.
  ann = Door("ANN", "LEE", "\rQ\r");
  EXPECT_TRUE(Has(ann.out, "You have 0 new messages to you"));
  EXPECT_TRUE(Has(ann.out, "3 messages, 1 new"));
  EXPECT_TRUE(Has(ann.out, "text 9"));
  bob = Door("BOB", "KAY", "Q\r");
  EXPECT_TRUE(Has(bob.out, "3 messages, 0 new"));
  std::string dir = board.dir();
  // The pointer file keeps the directory in upper case. The cast is needed because toupper is
  // undefined for negative char values.
  for (char& c : dir) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // One line for each caller and area: name, directory and last text number read, with tabs
  // between. ANN LEE's second run replaces her line instead of adding another.
  EXPECT_EQ(board.Read("LASTREAD.QOV"),
            "BOB KAY\t" + dir + "\t9\r\nANN LEE\t" + dir + "\t9\r\n");
}

TEST_F(ReadTest, AReplyTakesOverThreadAndSubjectAndQuotes) {
  SingleArea();
  Users({{"ANN LEE", 1}, {"BOB KAY", 1}});
  // Thread 2 differs from text number 4, so a reply that took the number of the message as its
  // thread would be noticed.
  Index("", {Msg{.text = 4, .thread = 2, .from = "BOB KAY", .subject = "Plans", .starts = false,
                 .reserved = "\x01\x02\x03\x04"}});
  Text("MSG/", 4, "see you\r\n");
  // N declines a private reply, the line with / ends the text and S posts it. The ^C1 and the
  // percent sign must come through as plain text.
  RunResult r = Door("ANN", "LEE", "\rR\rN\rfine ^C1 100%\r/\rS\rQ\r");
  EXPECT_TRUE(Has(r.out, "Message posted.")) << r.out;
  std::vector<Msg> idx = ReadIndex();
  ASSERT_EQ(idx.size(), 2u);
  const Msg& reply = idx[1];
  EXPECT_EQ(reply.text, 5);
  EXPECT_EQ(reply.thread, 2);
  EXPECT_FALSE(reply.starts);
  EXPECT_EQ(reply.from, "ANN LEE");
  EXPECT_EQ(reply.to, "BOB KAY");
  EXPECT_EQ(reply.subject, "Plans");
  EXPECT_FALSE(reply.priv);
  // The door leaves the reserved bytes at zero, while an answer written in QOVMESS3 carries them
  // over.
  EXPECT_EQ(reply.reserved, std::string(4, '\0'));
  EXPECT_EQ(board.Read("MSG/5.MSG"), "BK> see you\r\nfine ^C1 100%\r\n");
  // The thread shows both, in order, the codes as text.
  RunResult bob = Door("BOB", "KAY", "1\rT\rQ\r");
  // The message was already shown once by the 1, so the search starts behind the echoed T. If that
  // echo is missing, the inner find gives npos, the outer one then finds nothing, and the ASSERT
  // below fails.
  std::size_t first = bob.out.find("see you", bob.out.find("T\r\n"));
  ASSERT_NE(first, std::string::npos) << bob.out;
  EXPECT_NE(bob.out.find("fine ^C1 100%", first), std::string::npos) << bob.out;
  // The prefix is only put on for display: the stored subject is still "Plans".
  EXPECT_TRUE(Has(bob.out, "Reply to: Plans"));
}

TEST_F(ReadTest, WritingRefusesUnknownAddresseesAndAnAbortPostsNothing) {
  MultiArea({"open;0;Open;N", "high;5;High"});
  Users({{"ANN LEE", 5}, {"BOB KAY", 1}});
  struct Case {
    std::string keys;
    std::string said;
  };
  // BOB KAY exists but has level 1, and area 2 asks for 5. The last two cases reach the text: one
  // is given up with Q and Y, the other is saved without a line.
  for (const Case& c : {Case{"W\rNOBODY HERE\rHi\r", "No user of that name here."},
                        Case{"A\r2\rW\rBOB KAY\rHi\r", "That user cannot read this area."},
                        Case{"W\rALL\rHi\rsome text\r/\rQ\rY\r", "Message not posted."},
                        Case{"W\rALL\rHi\r/\rS\r", "Nothing written: message not posted."}}) {
    RunResult r = Door("ANN", "LEE", c.keys + "Q\r");
    EXPECT_TRUE(Has(r.out, c.said)) << r.out;
    // Neither area has an index at the start, so even an empty one left by a refused post fails
    // the test.
    EXPECT_FALSE(board.Exists("open/MESSAGE.IDX"));
    EXPECT_FALSE(board.Exists("high/MESSAGE.IDX"));
  }
  // Private messages are not offered where the area forbids them.
  RunResult r = Door("ANN", "LEE", "W\rbob kay\rHi\rhello\r/\rS\rQ\r");
  EXPECT_FALSE(Has(r.out, "Private message?"));
  std::vector<Msg> idx = ReadIndex("open/");
  ASSERT_EQ(idx.size(), 1u);
  EXPECT_EQ(idx[0].to, "BOB KAY");
  EXPECT_EQ(idx[0].thread, idx[0].text);
  EXPECT_TRUE(idx[0].starts);
  EXPECT_FALSE(idx[0].priv);
}

// Sixteen callers post at once while the sysop's date purge runs over and
// over, each run clearing the old messages a caller with an old clock
// posted meanwhile: every acknowledged post is there once, with its text.
TEST_F(ReadTest, ManyDoorsPostWhileTheToolPurges) {
  SingleArea();
  Users({});
  constexpr int kDoors = 16;
  // The counter starts at its full value before the first thread runs, so the loop below cannot
  // see 0 too early.
  std::atomic<int> running{kDoors};
  std::vector<std::string> outs(kDoors);
  std::vector<std::thread> doors;
  for (int i = 0; i < kDoors; ++i) {
    // i is captured by value because the loop goes on changing it. Each thread writes only its own
    // element of outs, which was sized beforehand, so no lock is needed.
    doors.emplace_back([&, i] {
      std::string n = std::to_string(i);
      outs[i] = Door("CALLER", "N" + n, "W\rALL\rpost " + n + "\rbody of " + n + "\r/\rS\rQ\r").out;
      --running;
    });
  }
  int purges = 0;
  // At least two purges run even if the doors are done early. Within each round the old post comes
  // first, so a purge always follows the last one.
  while (running > 0 || purges < 2) {
    // The faked clock dates this post in 1989, before the purge's limit in 1990. The sixteen doors
    // run without a faked time, so their posts must stay.
    Door("OLD", "CLOCK", "W\rALL\rold\rstale\r/\rS\rQ\r", "1989-06-01 12:00:00");
    RunSpec run;
    run.program = "qovmess3";
    run.args = {"/D01/01/90"};
    run.input = "Y";
    run.env = {{"PATH", "/usr/bin:/bin"}};
    RunResult r = board.Run(run);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    ++purges;
  }
  // The threads must be joined before outs and the final index are read, and before the vector is
  // destroyed, since destroying a running std::thread ends the program.
  for (std::thread& t : doors) t.join();

  std::set<int> numbers;
  std::set<std::string> subjects;
  for (const Msg& m : ReadIndex()) {
    EXPECT_TRUE(numbers.insert(m.text).second) << "text number used twice: " << m.text;
    EXPECT_NE(m.subject, "old") << m.date;  // the last purge ran after the last old post
    // This must stop the test, as substr(5) below relies on the prefix: "post 7" gives "7", and
    // the text must then be "body of 7".
    ASSERT_EQ(m.subject.rfind("post ", 0), 0u) << m.subject;
    EXPECT_TRUE(subjects.insert(m.subject).second) << m.subject;
    EXPECT_EQ(board.Read("MSG/" + std::to_string(m.text) + ".MSG"),
              "body of " + m.subject.substr(5) + "\r\n");
  }
  for (int i = 0; i < kDoors; ++i) {
    ASSERT_TRUE(Has(outs[i], "Message posted.")) << outs[i];
    // A set counts 0 or 1, so this finds lost posts; doubled ones are caught by the insert above.
    EXPECT_EQ(subjects.count("post " + std::to_string(i)), 1u);
  }
}

}  // namespace
}  // namespace qov::test
