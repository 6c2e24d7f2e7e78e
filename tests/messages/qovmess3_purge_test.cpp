// Purging old messages: "/D" over every area, "/K" offering old private
// mail, and what a kill in the middle of "/D" or of K leaves on disk.
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "messages/mess_board.h"

namespace qov::test {
namespace {

using PurgeTest = MessTest;

TEST_F(PurgeTest, DatePurgeAreaByArea) {
  MultiArea({"A", "B", "C"});
  Index("A/", {Msg{.text = 1, .date = 891231}, Msg{.text = 2, .date = 900101},
               Msg{.text = 3, .date = 890101}, Msg{.text = 4, .date = 950101}});
  Index("B/", {Msg{.text = 1, .date = 800101}});
  Index("C/", {Msg{.text = 7, .date = 800101}, Msg{.text = 8, .date = 891231}});
  for (const char* t : {"A/1.MSG", "A/2.MSG", "A/3.MSG", "A/4.MSG", "B/1.MSG", "C/7.MSG"})
    board.WriteBytes(t, "x");
  std::string areaB = board.Read("B/MESSAGE.IDX");
  RunResult r = Mess({"/D01/01/90"}, "YNY");
  EXPECT_EQ(Popups(), (std::vector<std::string>{
                          " (Area 1): Kill all messages before 01/01/90 Y/N: Y",
                          " (Area 2): Kill all messages before 01/01/90 Y/N: Y",
                          " (Area 3): Kill all messages before 01/01/90 Y/N: Y"}));
  std::vector<Msg> a = ReadIndex("A/");
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(a[0].text, 2);
  EXPECT_EQ(a[1].text, 4);
  EXPECT_EQ(board.List("A"),
            (std::vector<std::string>{".MESSAGE.IDX-lock", "2.MSG", "4.MSG", "MESSAGE.IDX"}));
  EXPECT_EQ(board.Read("B/MESSAGE.IDX"), areaB);
  EXPECT_TRUE(board.Exists("B/1.MSG"));
  // The area's lock file stays; no message is left.
  EXPECT_EQ(board.List("C"), std::vector<std::string>{".MESSAGE.IDX-lock"});
  EXPECT_EQ(r.out, "Finished with QOVMESS3 V3.56\r\n");
}

TEST_F(PurgeTest, DatePurgeInSingleAreaMode) {
  SingleArea();
  Index("", {Msg{.text = 1, .date = 1000101}, Msg{.text = 2, .date = 991231}});
  board.WriteBytes("MSG/2.MSG", "x");
  Mess({"/d1-1-99"}, "\r");
  EXPECT_EQ(Popups(), std::vector<std::string>{" Kill all messages before 1-1-99 Y/N: Y"});
  EXPECT_EQ(ReadIndex().size(), 2u);  // both on or after 1 January 1999
  Mess({"/D01/01/99"}, "Y");
  EXPECT_EQ(ReadIndex().size(), 2u);
  Index("", {Msg{.text = 1, .date = 1000101}, Msg{.text = 2, .date = 981231}});
  Mess({"/D01/01/99"}, "Y");
  ASSERT_EQ(ReadIndex().size(), 1u);
  EXPECT_FALSE(board.Exists("MSG/2.MSG"));
}

TEST_F(PurgeTest, TwoDigitYearsBelowEightyAreThisCentury) {
  SingleArea();
  Index("", {Msg{.text = 1, .date = 1250601}, Msg{.text = 2, .date = 1241231},
             Msg{.text = 3, .date = 991231}});
  board.WriteBytes("MSG/2.MSG", "x");
  // 1-1-25 is 1 January 2025: the 2024 and the 1999 messages are older.
  Mess({"/D1:1:25"}, "Y");
  std::vector<Msg> kept = ReadIndex();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].text, 1);
  EXPECT_FALSE(board.Exists("MSG/2.MSG"));
}

TEST_F(PurgeTest, PurgeConfirmOffersOnlyOldPrivateReceivedMail) {
  SingleArea();
  Index("", {Msg{.text = 1, .date = 900101, .to = "MARY", .priv = true, .received = true},
             Msg{.text = 2, .date = 800101, .to = "MARY", .received = true},
             Msg{.text = 3, .date = 800101, .to = "MARY", .priv = true},
             Msg{.text = 4, .date = 900601, .to = "MARY", .priv = true, .received = true},
             Msg{.text = 5, .date = 850505, .to = "MARY", .priv = true, .received = true}});
  board.WriteBytes("MSG/1.MSG", "x");
  board.WriteBytes("MSG/5.MSG", "x");
  Mess({"/K01/06/90"}, "YNY");
  // Each offered message comes with the kill question at once.
  std::vector<std::string> shown;
  for (const ScreenFrame& f : frames)
    if (f.Row(0).rfind(" Message: ", 0) == 0)
      if (shown.empty() || shown.back() != f.Row(0).substr(0, 17)) shown.push_back(f.Row(0).substr(0, 17));
  EXPECT_EQ(shown, (std::vector<std::string>{" Message: 1   [1]", " Message: 4   [5]"}));
  std::vector<Msg> idx = ReadIndex();
  ASSERT_EQ(idx.size(), 4u);
  EXPECT_EQ(idx[0].text, 2);
  EXPECT_FALSE(board.Exists("MSG/1.MSG"));
  EXPECT_TRUE(board.Exists("MSG/5.MSG"));
  EXPECT_TRUE(SawPopup(" No More Msgs. Quit Y/N? N"));
}

// Texts that no header uses (left by a purge that was ended after its
// rename) go with the next purge; files that are not texts stay.
TEST_F(PurgeTest, DatePurgeErasesTextsNoHeaderUses) {
  MultiArea({"A", "B"});
  Index("A/", {Msg{.text = 2, .date = 950101}, Msg{.text = 3, .date = 800101}});
  for (const char* t : {"A/2.MSG", "A/3.MSG", "A/7.msg", "A/0.MSG", "A/07.MSG", "A/NOTE.MSG",
                        "A/99999.MSG", "A/5.BAK", "B/4.MSG"})
    board.WriteBytes(t, "x");
  // Area B lost its last headers in an earlier run: its index is empty.
  board.WriteBytes("B/MESSAGE.IDX", "");
  Mess({"/D01/01/90"}, "YY");
  EXPECT_EQ(board.List("A"), (std::vector<std::string>{".MESSAGE.IDX-lock", "07.MSG", "2.MSG",
                                                        "5.BAK", "99999.MSG", "MESSAGE.IDX",
                                                        "NOTE.MSG"}));
  EXPECT_EQ(board.List("B"), std::vector<std::string>{".MESSAGE.IDX-lock"});
}

// The disk fills up while the new index of area 1 is written: the sysop and the batch job's log are told, the old
// index and its texts stay, and area 2 still gets its own answer.
TEST_F(PurgeTest, DatePurgeThatCannotBeWrittenFails) {
  MultiArea({"A", "B"});
  std::vector<Msg> big;
  for (std::uint16_t t = 1; t <= 2000; ++t) big.push_back(Msg{.text = t, .date = t % 2 ? 800101u : 950101u});
  Index("A/", big);
  Index("B/", {Msg{.text = 1, .date = 800101}, Msg{.text = 2, .date = 950101}});
  for (const char* t : {"A/1.MSG", "B/1.MSG"}) board.WriteBytes(t, "x");
  std::string before = board.Read("A/MESSAGE.IDX");
  RunResult r = MessUnder(kFullDisk, {"/D01/01/90"}, "YY", 1);
  EXPECT_EQ(r.err.rfind("qovmess3: area 1: " + board.Path("A") + "/MESSAGE.IDX cannot be rewritten: ", 0), 0u)
      << r.err;
  EXPECT_EQ(Popups(), (std::vector<std::string>{
                          " (Area 1): Kill all messages before 01/01/90 Y/N: Y",
                          Centred("Unable to purge this area. Press any key."),
                          " (Area 2): Kill all messages before 01/01/90 Y/N: Y"}));
  EXPECT_EQ(board.Read("A/MESSAGE.IDX"), before);
  EXPECT_TRUE(board.Exists("A/1.MSG"));
  EXPECT_EQ(ReadIndex("B/").size(), 1u);
  EXPECT_FALSE(board.Exists("B/1.MSG"));
}

// In purge-confirm mode a kill that cannot be written fails the run, also
// when the answers run out afterwards.
TEST_F(PurgeTest, PurgeConfirmKillThatCannotBeWrittenFails) {
  SingleArea();
  std::vector<Msg> old;
  for (std::uint16_t t = 1; t <= 2000; ++t)
    old.push_back(Msg{.text = t, .date = 800101, .to = "MARY", .priv = true, .received = true});
  Index("", old);
  std::string before = board.Read("MESSAGE.IDX");
  RunResult r = MessUnder(kFullDisk, {"/K01/01/90"}, "Y", 1);
  EXPECT_TRUE(SawPopup(Centred("Unable to remove the message. Press any key.")));
  EXPECT_EQ(r.err.rfind("qovmess3: " + board.Path("MESSAGE.IDX") + " cannot be rewritten: ", 0), 0u)
      << r.err;
  EXPECT_EQ(board.Read("MESSAGE.IDX"), before);
}

// An index that cannot be opened fails a batch purge-confirm run and is
// left as it was, never taken for an empty area.
TEST_F(PurgeTest, PurgeConfirmIndexThatCannotBeOpenedFails) {
  SingleArea();
  Index("", {Msg{.text = 1, .date = 800101, .to = "MARY", .priv = true, .received = true}});
  std::string before = board.Read("MESSAGE.IDX");
  chmod(board.Path("MESSAGE.IDX").c_str(), 0);
  RunResult r = MessUnder(kNoOverride, {"/K01/01/90"}, "", 1);
  chmod(board.Path("MESSAGE.IDX").c_str(), 0644);
  EXPECT_EQ(r.err.rfind("qovmess3: " + board.Path("MESSAGE.IDX") + " cannot be read: ", 0), 0u) << r.err;
  EXPECT_EQ(board.Read("MESSAGE.IDX"), before);
}

// A base big enough that a kill lands in the middle of the work.
class KillTest : public MessTest {
 protected:
  static constexpr int kAreas = 4;
  static constexpr int kHeaders = 20000;
  static constexpr int kTexts = 300;  // the first headers of each area have texts

  void Build() {
    std::vector<std::string> lines;
    for (int a = 0; a < kAreas; ++a) lines.push_back("A" + std::to_string(a));
    MultiArea(lines);
    for (int a = 0; a < kAreas; ++a) {
      std::string idx, kept;
      for (int i = 1; i <= kHeaders; ++i) {
        std::string rec = Msg{.text = static_cast<std::uint16_t>(i),
                              .date = i % 2 ? 800101u : 950101u}.Bytes();
        idx += rec;
        if (i % 2 == 0) kept += rec;
      }
      oldIndex.push_back(idx);
      newIndex.push_back(kept);
    }
  }
  void Restore() {
    for (int a = 0; a < kAreas; ++a) {
      std::string dir = "A" + std::to_string(a) + "/";
      std::filesystem::remove_all(board.Path(dir));
      board.MakeDir(dir);
      board.WriteBytes(dir + "MESSAGE.IDX", oldIndex[a]);
      for (int t = 1; t <= kTexts; ++t) board.WriteBytes(dir + std::to_string(t) + ".MSG", "x");
    }
  }
  // Each index is the old one or the new one, and every header of it whose
  // text existed still has it. Returns how many areas were done.
  int CheckAreas() {
    int done = 0;
    for (int a = 0; a < kAreas; ++a) {
      std::string dir = "A" + std::to_string(a) + "/";
      std::string idx = board.Read(dir + "MESSAGE.IDX");
      EXPECT_TRUE(idx == oldIndex[a] || idx == newIndex[a]) << "area " << a << " size " << idx.size();
      done += idx == newIndex[a];
      for (std::size_t at = 0; at + 142 <= idx.size() && at < 142 * 2 * kTexts; at += 142) {
        int t = Msg::Parse(idx.substr(at, 142)).text;
        if (t <= kTexts) {
          EXPECT_TRUE(board.Exists(dir + std::to_string(t) + ".MSG")) << a << " " << t;
        }
      }
    }
    return done;
  }
  RunResult KillAfter(std::vector<std::string> args, const std::string& keys, int ms) {
    RunSpec run;
    run.program = "qovmess3";
    run.args = std::move(args);
    run.input = keys;
    run.closeInput = false;
    run.env = {{"PATH", "/usr/bin:/bin"}};
    run.timeoutMs = ms;
    return board.Run(run);
  }
  // How long a whole run takes here, so the kills spread over it.
  int FullRunMs(const std::vector<std::string>& args, const std::string& keys) {
    auto start = std::chrono::steady_clock::now();
    KillAfter(args, keys, kPatienceMs);
    auto took = std::chrono::steady_clock::now() - start;
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()) + 1;
  }
  std::vector<std::string> oldIndex, newIndex;
};

TEST_F(KillTest, DatePurgeLeavesOldOrNewIndexes) {
  Build();
  Restore();
  int full = FullRunMs({"/D01/01/90"}, "YYYY");
  EXPECT_EQ(CheckAreas(), kAreas);
  // The whole run removed the old texts (the runs below may be killed at any
  // point, the last one too on a loaded machine).
  EXPECT_EQ(board.List("A0").size(), kTexts / 2 + 2);  // with the area's lock file
  for (int step = 1; step <= 12; ++step) {
    Restore();
    KillAfter({"/D01/01/90"}, "YYYY", std::max(1, full * step / 12));
    CheckAreas();
  }
}

TEST_F(KillTest, KillCommandNeverDuplicatesOrTearsARecord) {
  SingleArea();
  std::string old;
  for (int i = 1; i <= 60000; ++i) old += Msg{.text = static_cast<std::uint16_t>(i)}.Bytes();
  std::string removed = old.substr(142);
  board.WriteBytes("MESSAGE.IDX", old);
  int full = FullRunMs({"/A"}, "KYQ");
  ASSERT_EQ(board.Read("MESSAGE.IDX"), removed);
  for (int step = 1; step <= 12; ++step) {
    board.WriteBytes("MESSAGE.IDX", old);
    board.WriteBytes("MSG/1.MSG", "x");
    KillAfter({"/A"}, "KYQ", std::max(1, full * step / 12));
    std::string idx = board.Read("MESSAGE.IDX");
    ASSERT_TRUE(idx == old || idx == removed) << step << ": size " << idx.size();
    if (idx == old) {
      EXPECT_TRUE(board.Exists("MSG/1.MSG")) << step;
    }
  }
}

}  // namespace
}  // namespace qov::test
