// The browser: the header, text and menu windows, which messages are shown,
// moving, filters, links, the end-of-list question and the change of area.
#include "messages/mess_board.h"

namespace qov::test {
namespace {

// Drives qovmess3 with scripted keys against a small message base and checks the screen frames,
// boxes and stored headers that result. Each test first writes the configuration with SingleArea
// or MultiArea, then the index and any texts, and then calls Mess, which runs the tool and refills
// frames. Find, Shown, ShownAreas and Popups read those frames, so they describe the latest run. A
// message row counts again in Shown when a box closes over it, so repeated numbers in the expected
// lists mark boxes as well as moves.
const std::string kRight = "\x1b[C", kLeft = "\x1b[D", kHome = "\x1b[H", kEnd = "\x1b[F";

std::string Pad(std::string s, std::size_t width) {
  // The maximum keeps a string that is already wider whole; a plain resize to width would cut it.
  s.resize(std::max(s.size(), width), ' ');
  return s;
}

using BrowseTest = MessTest;

TEST_F(BrowseTest, HeaderRowsAndColours) {
  SingleArea();
  // The time gives 09:05 because the seconds are not shown, and starts = false turns the "Subject"
  // label into "Reply to".
  Index("", {Msg{.text = 7, .thread = 3, .date = 900203, .time = 9 * 3600 + 5 * 60 + 30,
                 .from = "FRED BLOGGS", .to = "JOHN SMITH", .subject = "Hello", .priv = true,
                 .starts = false},
             Msg{.text = 8, .date = 1000101, .time = 23 * 3600 + 59 * 60, .to = "ALL",
                 .subject = "News"}});
  board.WriteText("MSG/7.MSG", {"Hi John", "See you"});
  Mess({"/A"}, "NY");
  ASSERT_GE(frames.size(), 3u);
  const ScreenFrame& f = *Find(" Message: 1");
  EXPECT_EQ(f.Row(0), Pad(" Message: 1   [7] < PRIVATE >  < Not Received >", 65) + "Total: 2");
  // Ten columns of label and 45 of name end at column 55, which is blank, so the day digit sits at
  // column 56, where the colour is checked below.
  EXPECT_EQ(f.Row(1), "    From: " + Pad("FRED BLOGGS", 45) + " 3 Feb 90 - 09:05");
  EXPECT_EQ(f.Row(2), "      To: JOHN SMITH");
  EXPECT_EQ(f.Row(3), "Reply to: Hello");
  EXPECT_EQ(f.Row(4), "");
  EXPECT_EQ(f.Row(5), "Hi John");
  EXPECT_EQ(f.Row(6), "See you");
  EXPECT_EQ(f.Attr(1, 0), 0x03);    // " Message: " cyan
  EXPECT_EQ(f.Attr(10, 0), 0x07);   // the number light grey
  EXPECT_EQ(f.Attr(20, 0), 0x0C);   // < PRIVATE > light red
  EXPECT_EQ(f.Attr(65, 0), 0x03);   // Total cyan
  EXPECT_EQ(f.Attr(4, 1), 0x03);
  EXPECT_EQ(f.Attr(10, 1), 0x07);
  EXPECT_EQ(f.Attr(56, 1), 0x07);   // date light grey
  // A message to ALL shows no received state; a year after 1999 shows its
  // last two digits in the same columns.
  const ScreenFrame& g = *Find(" Message: 2");
  EXPECT_EQ(g.Row(0), Pad(" Message: 2   [8]", 65) + "Total: 2");
  EXPECT_EQ(g.Row(1), "    From: " + Pad("FRED BLOGGS", 45) + " 1 Jan 00 - 23:59");
  EXPECT_EQ(g.Row(3), " Subject: News");
  // The first message was to the sysop: moving on stored it as received.
  std::vector<Msg> idx = ReadIndex();
  EXPECT_TRUE(idx[0].received);
  EXPECT_FALSE(idx[1].received);
}

TEST_F(BrowseTest, MenusOfBothModes) {
  SingleArea();
  // Without /A the run begins with new mail, so the message has to be addressed to the sysop;
  // otherwise the question would come up instead of the short menu.
  Index("", {Msg{.to = "JOHN SMITH"}});
  Mess({}, "Q");
  const ScreenFrame& f = *Find(" Message: 1");
  EXPECT_EQ(f.Row(22), "Edit: (K)ill (A)ns  (E)dit (R)ead (V)al");
  EXPECT_EQ(f.Row(23), "Move: (N)ext (B)ack (Q)uit");
  EXPECT_EQ(f.Row(24), "");
  EXPECT_EQ(f.Attr(0, 22), 0x03);   // "Edit:" cyan
  EXPECT_EQ(f.Attr(6, 22), 0x0B);   // "(" light cyan
  EXPECT_EQ(f.Attr(7, 22), 0x0E);   // "K" yellow
  EXPECT_EQ(f.Attr(8, 22), 0x0B);

  MultiArea({"A;0;^C3General^C7 chat"});
  Index("A/", {Msg{}});
  // In multi-area mode Q at a message opens the area question, and "q" with RETURN there ends the
  // run. This call replaces frames, so f from the first run must not be used after it.
  Mess({"/A"}, "Qq\r");
  const ScreenFrame& g = *Find(" Message: 1");
  EXPECT_EQ(g.Row(22),
            "Edit: (K)ill (A)ns  (E)dit (R)ead (I)ncl (M)ake (S)ubj (F)rom (T)o (V)al (P)riv");
  EXPECT_EQ(g.Row(23),
            "Move: (N)ext (B)ack (G)oto (J)unk (O)rig (D)est (H)ead (+) (-) (=) (C)lr (Q)uit");
  // The ^C codes in the area description choose colours and take up no columns: "^C3General^C7
  // chat" is shown as "General chat".
  EXPECT_EQ(g.Row(24), "Area:  1 - General chat");
  EXPECT_EQ(g.Attr(0, 24), 0x03);
  EXPECT_EQ(g.Attr(7, 24), 0x0E);   // number yellow
  EXPECT_EQ(g.Attr(9, 24), 0x03);   // " - " cyan
  EXPECT_EQ(g.Attr(11, 24), 0x0C);  // description light red
}

TEST_F(BrowseTest, SingleAreaWithoutNewMailAsksAtOnce) {
  SingleArea();
  // Neither message counts as new: one is for somebody else, the other is already marked as
  // received.
  Index("", {Msg{.to = "MARY"}, Msg{.text = 2, .to = "JOHN SMITH", .received = true}});
  Mess({}, "Y");
  EXPECT_EQ(Shown(), std::vector<int>{});
  // Comparing the whole list also shows that no other box came before the question.
  EXPECT_EQ(Popups(), std::vector<std::string>{" No More New Msgs. Quit Y/N? Y"});
}

TEST_F(BrowseTest, NoToTheQuestionShowsAllMessages) {
  SingleArea();
  Index("", {Msg{.to = "MARY"}, Msg{.text = 2, .to = "ALL"}});
  // The first N declines to quit and switches to all messages, the second moves from 1 to 2, the
  // third runs past the end, and Y quits.
  Mess({}, "NNNY");
  EXPECT_EQ(Shown(), (std::vector<int>{1, 2}));
  EXPECT_TRUE(Find("Move: (N)ext (B)ack (G)oto"));
  EXPECT_TRUE(SawPopup(" No More Msgs. Quit Y/N? N"));
}

TEST_F(BrowseTest, NewMailShowsOnlyUnreadMailToTheSysop) {
  SingleArea();
  // Message 4 counts as the sysop's mail because his name occurs within the addressee; the From
  // filter, in contrast, needs the whole name.
  Index("", {Msg{.to = "MARY"}, Msg{.text = 2, .to = "JOHN SMITH"},
             Msg{.text = 3, .to = "JOHN SMITH", .received = true},
             Msg{.text = 4, .to = "FOR JOHN SMITH TOO"}});
  Mess({}, "NNY");
  // The numbers are positions in the whole index, so passing over messages 1 and 3 leaves gaps.
  EXPECT_EQ(Shown(), (std::vector<int>{2, 4}));
  std::vector<Msg> idx = ReadIndex();
  EXPECT_TRUE(idx[1].received);
  EXPECT_TRUE(idx[3].received);
  EXPECT_FALSE(idx[0].received);
}

TEST_F(BrowseTest, MultiAreaNewMailPassesOverAreasSilently) {
  MultiArea({"A", "B"});
  Index("A/", {Msg{}});
  Index("B/", {Msg{}});
  Mess({}, "Y");
  EXPECT_EQ(Popups(), std::vector<std::string>{" No new messages! Quit Y/N : Y"});
}

TEST_F(BrowseTest, MultiAreaNewMailGoesThroughTheAreas) {
  MultiArea({"A", "B", "C"});
  Index("A/", {Msg{.to = "JOHN SMITH"}});
  Index("B/", {Msg{}});
  Index("C/", {Msg{.to = "JOHN SMITH"}});
  // Area 1's message, its end question, area 3's, the question, the end.
  Mess({}, "NYNYN" "Qq\r");
  // Area 2 holds nothing for the sysop and gets no view. The last view of area 1 comes from
  // answering N to the final question; its message is received by then, so it can show up only
  // among all messages.
  EXPECT_EQ(ShownAreas(), (std::vector<int>{1, 3, 1}));
  EXPECT_EQ(Popups()[0], " (Area 1): No More New Msgs. Change Area Y/N? Y");
  EXPECT_TRUE(SawPopup(" No more new messages! Quit Y/N : Y"));
}

TEST_F(BrowseTest, BackFromTheFirstMessage) {
  SingleArea();
  Index("", {Msg{}, Msg{.text = 2}});
  // B opens the question and N closes it over message 1, which therefore counts twice; the right
  // arrow then moves on like N.
  Mess({"/A"}, "BN" + kRight + "Q");
  EXPECT_EQ(Shown(), (std::vector<int>{1, 1, 2}));
  EXPECT_TRUE(SawPopup(" No Earlier Msgs. Quit Y/N? N"));
}

TEST_F(BrowseTest, EndOfListInAllMessagesGoesBack) {
  SingleArea();
  Index("", {Msg{}, Msg{.text = 2}});
  Mess({"/A"}, "NNN\r\rQ");
  // 1, 2, past the end: "No" goes back from 2, RETURN keeps going back to 1.
  EXPECT_EQ(Shown(), (std::vector<int>{1, 2, 2, 1, 1}));
}

TEST_F(BrowseTest, FromFilterMatchesTheWholeName) {
  SingleArea();
  Index("", {Msg{.text = 1}, Msg{.text = 2, .from = "JOHN SMITHSON"},
             Msg{.text = 3, .from = "JOHN SMITH"}, Msg{.text = 4, .from = "JOHN SMITHSON"},
             Msg{.text = 5, .from = "JOHN SMITH"}});
  // The typed name replaces the suggested FRED BLOGGS and matches in spite of its lower case. The
  // view jumps from 1 to 3, N passes over JOHN SMITHSON at 4 to reach 5, and the next N meets the
  // end question.
  Mess({"/A"}, "Ojohn smith\rNNY");
  EXPECT_EQ(Shown(), (std::vector<int>{1, 3, 5}));
  EXPECT_TRUE(SawPopup(" From : FRED BLOGGS"));
  const ScreenFrame& f = *Find(" Message: 3");
  EXPECT_EQ(f.Attr(10, 1), 0x0E);  // the filtered field in yellow
  EXPECT_EQ(f.Attr(10, 2), 0x07);
}

TEST_F(BrowseTest, FindTitlesAndClear) {
  SingleArea();
  Index("", {Msg{.text = 1, .to = "MARY", .subject = "Cars"}, Msg{.text = 2, .subject = "Cars"}});
  // A subject equal to the current one stays; C clears; C again tells.
  Mess({"/A"}, "H\rCCxQ");
  EXPECT_TRUE(Find("\x10 Find Subject \x11"));
  EXPECT_TRUE(SawPopup(" Subject : Cars"));
  EXPECT_TRUE(SawPopup(Centred("No filters set!. Press any key.")));
  // The views are the start, the return from the subject box and the return from the "No filters"
  // box. The first C opens no box, so it adds no view.
  EXPECT_EQ(Shown(), (std::vector<int>{1, 1, 1}));
  Mess({"/A"}, "D\x1bQ");
  EXPECT_TRUE(Find("\x10 Find Messages To \x11"));
}

TEST_F(BrowseTest, GoToClampsToTheMessages) {
  SingleArea();
  std::vector<Msg> msgs;
  for (std::uint16_t t = 1; t <= 12; ++t) msgs.push_back(Msg{.text = t});
  Index("", msgs);
  // With twelve messages, 0 becomes 1 and 99 becomes 12, while "abc" also leads to 1. Esc drops
  // the typed 5 and stays on message 1.
  Mess({"/A"}, kEnd + "G0\rG99\rGabc\r" + kEnd + kHome + "G5\x1bQ");
  EXPECT_EQ(Shown(), (std::vector<int>{1, 12, 1, 12, 1, 12, 1, 1}));
  EXPECT_TRUE(Find("\x10 Goto Message Number ? \x11"));
}

// Message numbers wider than their four columns keep a blank before "[".
TEST_F(BrowseTest, WideMessageNumbers) {
  SingleArea();
  std::vector<Msg> msgs;
  for (int t = 1; t <= 10000; ++t) msgs.push_back(Msg{.text = static_cast<std::uint16_t>(t)});
  Index("", msgs);
  Mess({"/A"}, "G999\rG1000\rG10000\rQ");
  // Searching for the row text matters here: Shown() reads four digits and would turn 10000 into
  // 1000.
  for (const char* row : {" Message: 999 [999]", " Message: 1000 [1000]", " Message: 10000 [10000]"})
    EXPECT_TRUE(Find(row)) << row;
}

// The Go to field fits in the box beside its prompt, however much is typed:
// what is typed stays in sight and so does the cursor.
TEST_F(BrowseTest, GoToFieldStaysInsideTheBox) {
  SingleArea();
  Index("", {Msg{}});
  Mess({"/A"}, "G" + std::string(45, '7') + "\x1bQ");
  // The last frame with the prompt is the one wanted, since earlier ones were drawn before all the
  // digits were typed.
  const ScreenFrame* last = nullptr;
  for (const ScreenFrame& f : frames)
    if (f.Contains("Go to Message No. : ")) last = &f;
  ASSERT_TRUE(last);
  // The prompt takes 20 columns, the visible digits 31 and the blank for the cursor one, 52 in all
  // from column 14. The 53rd character read is the box's border at column 66, which the cursor
  // must stay left of.
  EXPECT_EQ(last->Text(14, 11, 53), "Go to Message No. : " + std::string(31, '7') + " \xb3");
  EXPECT_LT(last->cursorColumn, 66);
}

TEST_F(BrowseTest, ConversationLinks) {
  SingleArea();
  // A thread of 0 is written as the message's own text number, so 1, 3 and 5 form one conversation
  // while 2 and 4 stand alone.
  Index("", {Msg{.text = 1}, Msg{.text = 2}, Msg{.text = 3, .thread = 1, .starts = false},
             Msg{.text = 4}, Msg{.text = 5, .thread = 1, .starts = false}});
  // The last "-" finds nothing; then the From filter (accepted as shown) stops "+".
  Mess({"/A"}, "++--" "-x" "O\r+xQ");
  // The plus and minus keys give 1, 3, 5, 3, 1; the three further views of 1 follow the "no linked
  // messages" box, the From box and the "no links" box.
  EXPECT_EQ(Shown(), (std::vector<int>{1, 3, 5, 3, 1, 1, 1, 1}));
  EXPECT_TRUE(SawPopup(Centred("No linked messages found! Press any key.")));
  EXPECT_TRUE(SawPopup(Centred("No links when Filtering! Press any key.")));
}

TEST_F(BrowseTest, ChangeOfArea) {
  MultiArea({"A;0;One", "B;0;Two", "C;0;Three"});
  for (const char* a : {"A/", "B/", "C/"}) Index(a, {Msg{}});
  // 3, Esc (same area again), empty (next, wrapping), 9 and x asked again, q.
  Mess({"/A"}, "Q3\rQ\x1bQ\rQ9\rx\rq\r");
  // The refused answers 9 and x add no view, because the question stays until "q" ends the run.
  EXPECT_EQ(ShownAreas(), (std::vector<int>{1, 3, 3, 1}));
  EXPECT_TRUE(SawPopup(" (Area 1): Enter Area No.(1-3) or Q to Quit:"));
  EXPECT_TRUE(Find("\x10 Change Area \x11"));
  EXPECT_EQ(frames.back().Row(0), "Finished with QOVMESS3 V3.56");
}

TEST_F(BrowseTest, EmptyAreaOffersTheFirstMessage) {
  MultiArea({"A", "B"});
  // Area 1 gets its directory but no index file, which is what brings up the offer to create a
  // message.
  Index("B/", {Msg{}});
  Mess({"/A"}, "N\rQq\r");
  EXPECT_EQ(Popups()[0], " (Area 1): No messages exist. Create one? N");
  EXPECT_EQ(ShownAreas(), std::vector<int>{2});
}

TEST_F(BrowseTest, TornIndexCountsWholeRecords) {
  SingleArea();
  std::string idx = Msg{}.Bytes();
  // 70000 bytes hold 492 records of 142 bytes (69864) and a torn tail of 136, which is not counted
  // and must still be in the file afterwards.
  idx.resize(70000, 'x');
  board.WriteBytes("MESSAGE.IDX", idx);
  Mess({"/A"}, "Q");
  EXPECT_TRUE(Find("Total: 492"));
  EXPECT_EQ(board.Read("MESSAGE.IDX").size(), 70000u);
}

TEST_F(BrowseTest, TextPagesWithMore) {
  SingleArea();
  Index("", {Msg{}, Msg{.text = 2}});
  std::vector<std::string> lines;
  for (int i = 1; i <= 40; ++i) lines.push_back("line " + std::to_string(i));
  board.WriteText("MSG/1.MSG", lines);
  Mess({"/A"}, "YNQ");
  const ScreenFrame& first = *Find("More? Y/N");
  EXPECT_EQ(first.Row(5), "line 1");
  EXPECT_EQ(first.Row(20), "line 16");
  EXPECT_EQ(first.Row(21), "More? Y/N");
  EXPECT_EQ(first.Attr(0, 21), 0x0B);
  EXPECT_EQ(first.Attr(6, 21), 0x0E);
  const ScreenFrame& second = *Find("line 31");
  EXPECT_EQ(second.Row(5), "line 16");
  EXPECT_EQ(second.Row(6), "line 17");
  EXPECT_EQ(second.Row(20), "line 31");
  EXPECT_EQ(second.Row(21), "More? Y/N");
  EXPECT_FALSE(Find("line 32"));
}

TEST_F(BrowseTest, LongAndBinaryTextLinesAreCut) {
  SingleArea();
  Index("", {Msg{}});
  std::string text(5000, 'a');
  text += "\r\n";
  // CR and LF would end the line early, and 26 is the DOS end-of-file character; leaving them out
  // keeps the other 252 byte values on a single line.
  for (int b = 1; b < 256; ++b)
    if (b != '\r' && b != '\n' && b != 26) text += static_cast<char>(b);
  board.WriteBytes("MSG/1.MSG", text);
  Mess({"/A"}, "Q");
  const ScreenFrame& f = *Find(" Message: 1");
  EXPECT_EQ(f.Row(5), std::string(78, 'a'));
  // This line starts right below the first, so the rest of the 5000 letters was dropped and not
  // wrapped. The raw cells are compared because the bytes are control characters.
  EXPECT_EQ(f.rows[6].substr(0, 5), "\x01\x02\x03\x04\x05");
  EXPECT_EQ(f.rows[7].substr(0, 2), "  ");
}

TEST_F(BrowseTest, MissingTextShowsAnEmptyWindow) {
  SingleArea();
  // No MSG/9.MSG is written, so the header is drawn while the text rows and the prompt row stay
  // blank.
  Index("", {Msg{.text = 9}});
  Mess({"/A"}, "Q");
  const ScreenFrame& f = *Find(" Message: 1");
  for (int row = 5; row <= 21; ++row) EXPECT_EQ(f.Row(row), "") << row;
}

}  // namespace
}  // namespace qov::test
