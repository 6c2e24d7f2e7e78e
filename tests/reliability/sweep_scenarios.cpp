/*
 * Builds the table of runs that the sweep interrupts. Each entry pairs a lambda that lays out a
 * board with the command line and keys of the run, the files it changes, and the rules for judging
 * them afterwards. The build, acceptable and check lambdas run long after CrashScenarios has
 * returned, so they capture sizes by value and take the board, whose directory is not known
 * earlier, as an argument. The byte builders make fixed-width records, and the judging lambdas use
 * the same builders or widths, so a change of layout must be made in both places.
 */
#include "reliability/sweep_scenarios.h"

#include <cstdlib>
#include <ctime>
#include <fstream>

#include "harness/user_file.h"
#include "reliability/sweep_support.h"

namespace qov::sweep {
namespace {

using test::Board;
using test::RunSpec;

// Runs that are killed do not go under the faked clock: its library keeps
// a little shared memory per process that a killed process leaves behind,
// and a later process with the same id then makes one write fewer, which
// would move the kill points.
unsigned TodayPacked() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  // tm_year counts from 1900 and tm_mon from 0, so 31 May 1995 gives 95 * 10000 + 5 * 100 + 31 =
  // 950531. From 2000 on the year part has three digits (2026 gives 126), which keeps later dates
  // larger than earlier ones.
  return static_cast<unsigned>(tm.tm_year * 10000 + (tm.tm_mon + 1) * 100 + tm.tm_mday);
}

// Low byte first: 300 is 0x012C and becomes 2C 01. Bits above the sixteenth are dropped.
std::string Le16(unsigned v) {
  return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF)};
}
// The low half goes first, and each half is low byte first: 950101 is 0x000E7F55 and becomes 55 7F
// 0E 00.
std::string Le32(unsigned v) { return Le16(v & 0xFFFF) + Le16(v >> 16); }

// Every second user last called in 1989, the others today: the purge
// "/N:30" removes the first ones.
std::string ManyUsers(int count) {
  // Worked out once per process, so that a later call gives the same bytes even when midnight has
  // passed in between. UserPurgeAsking relies on this: it calls ManyUsers again after the run and
  // compares the result with the file.
  static const unsigned today = TodayPacked();
  std::string out;
  // Even numbers get the old date and odd ones today's, so of 16 users the eight numbered 0, 2 and
  // so on up to 14 are old. Levels go round from 1 to 9.
  for (int i = 0; i < count; ++i)
    out += UserRecordBytes("USER " + std::to_string(i), 1 + i % 9, i % 2 ? today : 890101);
  return out;
}

void UserBoard(const Board& b, const std::string& users) {
  b.WriteText("QOVUSER3.CNF", {b.dir()});
  b.WriteBytes("USER.HST", users);
}

RunSpec Spec(const std::string& program, std::vector<std::string> args, std::string input,
             std::string fakeTime = "") {
  // The working directory stays unset here, because the board does not exist yet. It has to be set
  // to the board before the run, as FileListSave does for the run inside its build.
  RunSpec s;
  s.program = program;
  s.args = std::move(args);
  s.input = std::move(input);
  s.fakeTime = std::move(fakeTime);
  s.env = {{"PATH", "/usr/bin:/bin"}};
  s.timeoutMs = 60000;
  return s;
}

// The message base of one area directory ("" for the board itself).
void MessageIndex(const Board& b, const std::string& dir, int count, bool halfOld) {
  std::string index;
  for (int i = 1; i <= count; ++i) {
    // With halfOld the odd numbers are dated 1980 and the even ones 1995, so a cut-off between the
    // two drops every second header.
    index += HeaderBytes(static_cast<unsigned>(i), halfOld && i % 2 ? 800101 : 950101, "FRED BLOGGS");
    // Only the first 40 messages get a text file, which keeps a large index cheap to build.
    // TextsOfKeptHeaders uses the same 40: a header with a higher number never had a text to lose.
    if (i <= 40) b.WriteBytes(dir + std::to_string(i) + ".MSG", "text " + std::to_string(i) + "\r\n");
  }
  b.WriteBytes(dir + "MESSAGE.IDX", index);
}

// Every header of an index whose text was there before still has it.
std::string TextsOfKeptHeaders(const Board& b, const std::string& dir) {
  std::string index = b.Read(dir + "MESSAGE.IDX");
  // Headers are 142 bytes each, and a cut last one is not read. Looking at 80 is enough for the
  // indexes MessageIndex makes: texts 1 to 40 belong to the first 40 headers of the old index, and
  // to the first 20 once the odd ones are dropped.
  for (std::size_t at = 0; at + 142 <= index.size() && at < 142 * 80; at += 142) {
    // The casts matter where char is signed: a byte such as 0xC8 would otherwise widen to a
    // negative number and spoil the upper bits.
    unsigned text = static_cast<unsigned char>(index[at]) | static_cast<unsigned char>(index[at + 1]) << 8;
    if (text <= 40 && !b.Exists(dir + std::to_string(text) + ".MSG"))
      return dir + std::to_string(text) + ".MSG is gone but its header stayed";
  }
  return "";
}

std::string Finder(const Board& b) {
  b.WriteText("QOVFIND3.CNF", {"HOSTMAIN: " + b.dir()});
  b.WriteBytes("USER.HST", UserRecordBytes("JOHN SMITH", 5, 900101));
  b.WriteText("FILES.HST", {"open;0;Utilities", "more;0;More"});
  std::vector<std::string> lines;
  for (int i = 0; i < 300; ++i) lines.push_back(ListLine("ZIP" + std::to_string(i) + ".ZIP", "A zipped file"));
  b.WriteText("open/XXXXXXXX.XXX", lines);
  // Only the first "ZIP" of each line is replaced. The name comes before the extension, so
  // ZIP12.ZIP turns into ARJ12.ZIP, and the two areas hold different names with the same
  // extension.
  for (std::string& line : lines) line.replace(line.find("ZIP"), 3, "ARJ");
  b.WriteText("more/XXXXXXXX.XXX", lines);
  // Larger than a search's results, so a disk that fills up can cut the
  // append itself short.
  std::string old = "Earlier results\r\n" + std::string(79, '-') + "\r\n";
  for (int i = 0; i < 300; ++i) old += " OLD" + std::to_string(i) + ".ZIP   35K  An earlier find\r\n";
  b.WriteBytes("MAILBAG.MSG", old);
  return old;
}

void Viewer(const Board& b) {
  b.WriteText("QOVVIEW3.CNF", {"HOSTMAIN: " + b.dir(), "Master list;ALL.TXT"});
  std::vector<std::string> all;
  for (int i = 0; i < 300; ++i) all.push_back("FILE" + std::to_string(i) + ".ZIP ^X12zip file");
  b.WriteText("ALL.TXT", all);
  // The mailbag has 300 lines before the run starts, so old text that was lost or cut short shows
  // up in the comparison.
  std::string old;
  for (int i = 0; i < 300; ++i) old += "OLD" + std::to_string(i) + ".ZIP An earlier find\r\n";
  b.WriteBytes("MAILBAG.MSG", old);
}

}  // namespace

std::string UserRecordBytes(const std::string& name, int level, unsigned lastCall) {
  // Fields not named here keep the defaults of the test library's structure. One record is 73
  // bytes long, and UserPurgeAsking cuts the file into pieces by that number.
  return test::UserBytes({.name = name, .level = level, .lastCall = lastCall});
}

std::string HeaderBytes(unsigned textNumber, unsigned date, const std::string& from) {
  // The record starts as 142 zero bytes, and each replace below puts in exactly as many bytes as
  // it takes out. A text of another length than its count would shift all later fields and change
  // the record's size. The zeros left over end the shorter texts.
  std::string h(142, '\0');
  // The number has 16 bits, so it must stay below 65536; the largest index built here has 60000
  // headers.
  h.replace(0, 2, Le16(textNumber));
  h.replace(2, 2, Le16(textNumber));
  h.replace(4, 4, Le32(date));
  // The name is cut to 40 bytes, so the longest one fills bytes 12 to 51 and leaves byte 52 zero,
  // ahead of the next field at 53.
  h.replace(12, std::min<std::size_t>(from.size(), 40), from.substr(0, 40));
  h.replace(53, 3, "ALL");
  h.replace(94, 5, "Hello");
  h[137] = 1;
  return h;
}

std::string ListLine(const std::string& name, const std::string& description) {
  std::string padded = name.substr(0, name.find('.'));
  // resize pads a short name and cuts a long one, so the columns stay in place: ZIP12.ZIP becomes
  // "ZIP12   .ZIP". A name without a dot gets three blanks as its extension.
  padded.resize(8, ' ');
  std::string ext = name.find('.') == std::string::npos ? "" : name.substr(name.find('.') + 1);
  ext.resize(3, ' ');
  return "^C1^C33^C40 " + padded + "." + ext + " ^C37^C40  35K ^C0^C37^C40 " + description + "^C0";
}

std::string HostLog(const std::string& time, const std::string& name) {
  // The time takes 11 columns, which "09:00 31/05" fills exactly, and the name starts at column
  // 13. The second resize pads the line to 54 columns, and would cut a name of more than 41
  // characters.
  auto logon = [](const std::string& t, const std::string& n) {
    std::string line = t;
    line.resize(11, ' ');
    line += "| " + n;
    line.resize(54, ' ');
    return line + " 2400 BAUD\r\n";
  };
  // The hours always start at column 46, whatever stands before them.
  auto elapsed = [](const std::string& h, const std::string& m) {
    std::string line = "15:12 | Elapsed";
    line.resize(46, ' ');
    return line + h + ":" + m + "\r\n";
  };
  // The log always opens with EARLY CALLER, so it has two logons and the given caller is the last.
  // LastCallTotal joins 51 such logs, which makes 102 logons.
  return logon("09:00 31/05", "EARLY CALLER") + "Read messages\r\n" + elapsed("00", "12") +
         logon(time, name) + "Downloaded QOV.ZIP\r\n" + elapsed("01", "07");
}

void ReportFigure(const std::string& kind, const std::string& name, const std::string& text) {
  const char* path = std::getenv("QOV_SWEEP_REPORT");
  if (!path || !*path) return;
  // Opened again for each figure and in append mode, so figures written by earlier calls or by
  // other test processes stay in the file.
  std::ofstream f(path, std::ios::app);
  f << kind << " " << name << ": " << text << "\n";
}

std::vector<Scenario> CrashScenarios() {
  std::vector<Scenario> list;
  // At 73 bytes a record the user file is 219,000 bytes at the small size and 14.6 million at the
  // full one.
  const int users = Size(3000, 200000);

  {
    Scenario s;
    s.name = "UserPurge";
    s.build = [users](const Board& b) { UserBoard(b, ManyUsers(users)); };
    s.run = Spec("qovuser3", {"/N:30"}, "");
    s.watched = {"USER.HST"};
    s.fullDiskMessage = ", no user has been removed.";
    s.fullDiskExitCode = 1;
    list.push_back(s);
  }
  {
    // "/P": each confirmed removal is a rewrite of its own; between them the
    // file holds the first k removals.
    Scenario s;
    s.name = "UserPurgeAsking";
    // A constant known at compile time, so the lambdas below can use it without capturing it. Half
    // of the 16 users are old, which allows nine states of the file, from no removal to eight.
    const int count = 16;
    s.build = [](const Board& b) { UserBoard(b, ManyUsers(count)); };
    // One Y for each record, twice as many as there are old users, so the run does not fall short
    // of answers.
    s.run = Spec("qovuser3", {"/P:30"}, std::string(count, 'Y'));
    s.watched = {"USER.HST"};
    // Rebuilds each state the file may be in and compares it as a whole, so a half-written record
    // or a removal out of order matches none of them.
    s.acceptable = [](const std::string&, const std::string& bytes) {
      std::string all = ManyUsers(count);
      for (int removed = 0; removed <= count / 2; ++removed) {
        std::string state;
        for (int i = 0; i < count; ++i) {
          // Leaves out the first old users only: with removed at 2, records 0 and 2 are skipped,
          // while 4 and later even ones stay, as do all the odd ones.
          if (i % 2 == 0 && i / 2 < removed) continue;
          state += all.substr(static_cast<std::size_t>(i) * 73, 73);
        }
        if (state == bytes) return true;
      }
      return false;
    };
    s.smallPoints = 16;
    s.fullDiskMessage = ", this user has not been removed.";
    list.push_back(s);
  }
  {
    Scenario s;
    s.name = "UserRemoval";
    // The same file as for UserPurge, but the run takes out a single record, so nearly the whole
    // file has to come through unchanged.
    s.build = [users](const Board& b) { UserBoard(b, ManyUsers(users)); };
    s.run = Spec("qovuser3", {}, "KY");
    s.watched = {"USER.HST"};
    s.repeatable = false;  // a second K removes the next user
    s.fullDiskMessage = "Unable to remove the user entry. Press any key.";
    list.push_back(s);
  }
  {
    // An in-place change of one record: the browser writes the record back
    // when the sysop leaves it.
    Scenario s;
    s.name = "UserRecordEdit";
    s.build = [users](const Board& b) { UserBoard(b, ManyUsers(users)); };
    s.run = Spec("qovuser3", {}, "AHXq");
    s.watched = {"USER.HST"};
    s.inPlace = true;
    s.repeatable = false;  // the toggles flip back
    s.fullDiskMessage = "USER.HST. Press any key.";
    list.push_back(s);
  }
  const int headers = Size(2000, 60000);
  {
    Scenario s;
    s.name = "MessageFlags";
    s.build = [headers](const Board& b) {
      b.MakeDir("MSG");
      b.WriteBytes("QOVMESS3.CNF", "HOSTMAIN: " + b.dir() + "\r\nHOSTMESS: " + b.Path("MSG") +
                                       "\r\nSYSOP: JOHN SMITH\r\nVERSION: 3.1\r\n");
      std::string index;
      for (int i = 1; i <= headers; ++i) {
        std::string h = HeaderBytes(static_cast<unsigned>(i), 950101, "FRED BLOGGS");
        // The length is given because the literal holds a zero byte, at which a plain conversion
        // would stop after four characters. Five bytes replaced by five also keep the header at
        // 142, and MARY takes the place of the ALL that HeaderBytes wrote.
        h.replace(53, 5, std::string("MARY\0", 5));
        index += h;
      }
      b.WriteBytes("MESSAGE.IDX", index);
    };
    s.run = Spec("qovmess3", {"/A"}, "NRPQ");
    s.watched = {"MESSAGE.IDX"};
    s.inPlace = true;
    s.repeatable = false;
    list.push_back(s);
  }
  {
    Scenario s;
    s.name = "MessageRemoval";
    s.build = [headers](const Board& b) {
      b.MakeDir("MSG");
      b.WriteBytes("QOVMESS3.CNF", "HOSTMAIN: " + b.dir() + "\r\nHOSTMESS: " + b.Path("MSG") +
                                       "\r\nSYSOP: JOHN SMITH\r\nVERSION: 3.1\r\n");
      std::string index;
      for (int i = 1; i <= headers; ++i) index += HeaderBytes(static_cast<unsigned>(i), 950101, "FRED BLOGGS");
      b.WriteBytes("MESSAGE.IDX", index);
      // Only five messages get a text; the run deals with the first message, so the others need
      // none.
      for (int i = 1; i <= 5; ++i) b.WriteBytes("MSG/" + std::to_string(i) + ".MSG", "text\r\n");
    };
    s.run = Spec("qovmess3", {"/A"}, "KY");
    s.watched = {"MESSAGE.IDX", "MSG/1.MSG"};
    s.screen = true;
    s.fullDiskMessage = "Unable to remove the message. Press any key.";
    s.repeatable = false;
    // The text goes only after its header: an old index keeps its text.
    s.check = [](const Board& b) -> std::string {
      std::string index = b.Read("MESSAGE.IDX");
      // The first two bytes are the text number of the first header, low byte first, so 1 and 0
      // mean that message 1 is still listed. Once its header is gone the index starts with 2, and
      // a missing 1.MSG is then in order.
      if (index.size() >= 2 && index[0] == 1 && index[1] == 0 && !b.Exists("MSG/1.MSG"))
        return "1.MSG is gone but its header stayed";
      return "";
    };
    list.push_back(s);
  }
  {
    Scenario s;
    s.name = "MessageDatePurge";
    const int perArea = Size(600, 20000);
    s.build = [perArea](const Board& b) {
      std::string areas;
      for (const char* a : {"A1", "A2", "A3"}) {
        b.MakeDir(a);
        // The directory is used as a plain prefix of file names, so it needs its closing slash.
        // Odd messages are dated 1980 and even ones 1995, on either side of the run's date of
        // 01/01/90, so half of each area is due to go.
        MessageIndex(b, std::string(a) + "/", perArea, true);
        areas += b.Path(a) + ";0;Area " + a + "\r\n";
      }
      b.WriteBytes("MESSAGES.HST", areas);
      b.WriteBytes("QOVMESS3.CNF",
                   "HOSTMAIN: " + b.dir() + "\r\nSYSOP: JOHN SMITH\r\nVERSION: KM3\r\n");
    };
    s.run = Spec("qovmess3", {"/D01/01/90"}, "YYY");
    // One run changes three files one after the other, so a kill can leave the first area new and
    // the last one old; check therefore looks at each area by itself.
    s.watched = {"A1/MESSAGE.IDX", "A2/MESSAGE.IDX", "A3/MESSAGE.IDX"};
    s.fullDiskExitCode = 1;
    // Each area on its own is old or new; texts of dropped headers may
    // still be there after a kill, texts of kept ones must be.
    s.check = [](const Board& b) -> std::string {
      for (const char* a : {"A1/", "A2/", "A3/"}) {
        std::string problem = TextsOfKeptHeaders(b, a);
        if (!problem.empty()) return problem;
      }
      return "";
    };
    s.smallPoints = 16;
    list.push_back(s);
  }
  {
    Scenario s;
    s.name = "MessagePost";
    s.build = [](const Board& b) {
      b.MakeDir("MSG");
      b.WriteBytes("QOVMESS3.CNF", "HOSTMAIN: " + b.dir() + "\r\nHOSTMESS: " + b.Path("MSG") +
                                       "\r\nSYSOP: JOHN SMITH\r\nVERSION: 3.1\r\n");
      b.WriteBytes("USER.HST", UserRecordBytes("ANN LEE", 1, 950101));
      std::string index;
      // Texts 1 to 3 are taken, which is why check refuses a new header whose text number is below
      // 4.
      for (unsigned i = 1; i <= 3; ++i) {
        index += HeaderBytes(i, 950101, "FRED BLOGGS");
        b.WriteBytes("MSG/" + std::to_string(i) + ".MSG", "text\r\n");
      }
      b.WriteBytes("MESSAGE.IDX", index);
    };
    s.run = Spec("qovread3", {"FANN", "LLEE"}, "W\rALL\rHello\rnew text\r/\rS\rQ\r");
    s.watched = {"MESSAGE.IDX"};
    // A new header carries the clock's time, and a post run again after a
    // kill takes the next text number (the killed one may have left its
    // text, which no later message reuses): any index of the old headers
    // and one new whole one is a finished post.
    s.acceptable = [](const std::string&, const std::string& index) {
      std::string old;
      for (unsigned i = 1; i <= 3; ++i) old += HeaderBytes(i, 950101, "FRED BLOGGS");
      // The old index is 3 * 142 = 426 bytes, so a finished post makes it 568. Of the new header
      // only the author at byte 12 is compared, since its time and text number vary. The zero byte
      // is part of the comparison, so a longer name that merely begins with ANN LEE does not pass.
      return index.size() == old.size() + 142 && index.compare(0, old.size(), old) == 0 &&
             index.compare(old.size() + 12, 8, std::string("ANN LEE\0", 8)) == 0;
    };
    // A post killed between its text and its header leaves a text file that no header names, so
    // leftovers below MSG/ are allowed.
    s.scratch = {"MSG/"};
    s.repeatable = false;
    s.smallPoints = 40;
    s.fullDiskMessage = "SYSTEM ERROR: Unable to write ";
    // The old headers as they were, then no new one or one with its whole
    // text.
    s.check = [](const Board& b) -> std::string {
      std::string index = b.Read("MESSAGE.IDX");
      std::string old;
      for (unsigned i = 1; i <= 3; ++i) old += HeaderBytes(i, 950101, "FRED BLOGGS");
      // An index shorter than the old headers also compares as different, so a cut file is caught
      // here, before the size is looked at.
      if (index.compare(0, old.size(), old) != 0) return "an old header changed";
      if (index.size() == old.size()) return "";
      if (index.size() != old.size() + 142) return "not one whole new header";
      unsigned text = static_cast<unsigned char>(index[old.size()]) |
                      static_cast<unsigned char>(index[old.size() + 1]) << 8;
      if (text < 4 || b.Read("MSG/" + std::to_string(text) + ".MSG") != "new text\r\n")
        return "the new header is there without its whole text";
      return "";
    };
    list.push_back(s);
  }
  {
    Scenario s;
    s.name = "FileListSave";
    const int files = Size(150, 5000);
    s.build = [files](const Board& b) {
      b.MakeDir("AREA");
      // File sizes run from 0 bytes upwards and start again at 3000, so the list has to show many
      // different sizes, an empty file among them.
      for (int i = 0; i < files; ++i) b.WriteBytes("AREA/FILE" + std::to_string(i) + ".ZIP", std::string(i % 3000, 'x'));
      // The old list is made by the program itself, so the watched run starts from a list in its
      // own format. The directory is set here because this run is started by build and not by the
      // sweep.
      RunSpec first = Spec("qovfinf3", {"AREA"}, "QY");
      first.cwd = b.dir();
      test::RunBinary(first);
      // New files since the list was made, and some gone.
      for (int i = 0; i < files / 10; ++i) b.WriteBytes("AREA/NEW" + std::to_string(i) + ".TXT", "new");
      // Every seventh file goes, from the first on: of 150 files these are 15, FILE0 to FILE98.
      // Since i stays below a tenth of the count, i * 7 never passes the last file.
      for (int i = 0; i < files / 10; ++i) std::remove(b.Path("AREA/FILE" + std::to_string(i * 7) + ".ZIP").c_str());
    };
    s.run = Spec("qovfinf3", {"AREA"}, "QY");
    s.watched = {"AREA/XXXXXXXX.XXX"};
    s.fullDiskMessage = "Error saving file";
    s.fullDiskExitCode = 1;
    list.push_back(s);
  }
  {
    Scenario s;
    s.name = "MemberListAppend";
    s.build = [](const Board& b) {
      b.MakeDir("A");
      b.WriteBytes("A/MESSAGE.IDX", HeaderBytes(1, 950101, "NEW MEMBER"));
      b.WriteBytes("A/1.MSG", "text\r\n");
      b.WriteBytes("MESSAGES.HST", b.Path("A") + ";0;Club;;MEMBERS.LST\r\n");
      b.WriteBytes("QOVMESS3.CNF", "HOSTMAIN: " + b.dir() + "\r\nSYSOP: JOHN SMITH\r\nVERSION: KM3\r\n");
      b.WriteBytes("USER.HST", UserRecordBytes("NEW MEMBER", 1, 900101));
      // None of the 8000 names is NEW MEMBER, so the first run has a line to add. The list is
      // about 150 KB long, and all of it has to survive the append.
      std::string members;
      for (int i = 0; i < 8000; ++i) members += "MEMBER NUMBER" + std::to_string(i) + "\r\n";
      b.WriteBytes("MEMBERS.LST", members);
    };
    s.run = Spec("qovmess3", {"/A"}, "I1\r\rQ");
    s.watched = {"MEMBERS.LST"};
    s.screen = true;
    s.fullDiskMessage = "Unable to write the Member list. Press any key.";
    s.repeatable = true;  // the name is there already the second time
    list.push_back(s);
  }
  {
    // V raises the author's level: one record of USER.HST written in place.
    Scenario s;
    s.name = "UserLevelValidate";
    s.build = [](const Board& b) {
      b.MakeDir("MSG");
      b.WriteBytes("MESSAGE.IDX", HeaderBytes(1, 950101, "NEW MEMBER"));
      b.WriteBytes("MSG/1.MSG", "text\r\n");
      b.WriteBytes("QOVMESS3.CNF", "HOSTMAIN: " + b.dir() + "\r\nHOSTMESS: " + b.Path("MSG") +
                                       "\r\nSYSOP: JOHN SMITH\r\nVERSION: 3.1\r\n");
      // The author's record is the second one, so the write belongs at byte 73 and the record in
      // front of it must stay as it was. Giving level 5 once more changes nothing, so repeatable
      // keeps its default, unlike in the runs that flip a flag.
      b.WriteBytes("USER.HST", UserRecordBytes("OLD MEMBER", 3, 900101) +
                                   UserRecordBytes("NEW MEMBER", 1, 900101));
    };
    s.run = Spec("qovmess3", {"/A"}, "V5\rQ");
    s.watched = {"USER.HST"};
    s.screen = true;
    s.inPlace = true;
    s.fullDiskMessage = "Unable to write USER.HST. Press any key.";
    list.push_back(s);
  }
  {
    Scenario s;
    s.name = "FinderMailbag";
    s.build = [](const Board& b) { Finder(b); };
    s.run = Spec("qovfind3", {"FJOHN", "LSMITH", "HY"}, "SZIP12\r!\rQ");
    s.watched = {"MAILBAG.MSG"};
    // The journal has to be named here because IsRewriteTemporary accepts only names that end in
    // ".tmp". The closing slash of the first entry covers whatever lies below that directory.
    s.scratch = {"FIND3$$$/", ".MAILBAG.MSG.journal"};
    s.repeatable = false;
    s.fullDiskMessage = "SYSTEM ERROR: Unable to write ";
    list.push_back(s);
  }
  {
    Scenario s;
    s.name = "ViewerMailbag";
    s.build = [](const Board& b) { Viewer(b); };
    s.run = Spec("qovview3", {"HY"}, "!1\rfile1\rQ");
    s.watched = {"MAILBAG.MSG"};
    s.scratch = {"VIEW3$$$/", ".MAILBAG.MSG.journal"};
    s.repeatable = false;
    s.fullDiskMessage = "SYSTEM ERROR: Unable to write ";
    list.push_back(s);
  }
  {
    Scenario s;
    s.name = "LastCallCounter";
    s.build = [](const Board& b) {
      b.WriteBytes("LOGS/HOST.LOG", HostLog("14:05 31/05", "JOHN SMITH"));
      b.WriteText("OUT/QOVLAST3.CNF", {"Caller number %CALLERNUM was %FIRST %LAST",
                                       "NC:41     MARY JONES 09:00", "never read"});
      b.WriteBytes("OUT/LASTCALL.TXT", "The old bulletin\r\n");
    };
    s.run = Spec("qovlast3", {"LOGS", "OUT"}, "");
    s.watched = {"OUT/QOVLAST3.CNF", "OUT/LASTCALL.TXT"};
    s.fullDiskMessage = "\r\nUnable to ";
    s.fullDiskExitCode = 1;
    list.push_back(s);
  }
  {
    Scenario s;
    s.name = "LastCallTotal";
    s.build = [](const Board& b) {
      std::string log;
      for (int i = 0; i < 50; ++i) log += HostLog("10:00 30/05", "CALLER " + std::to_string(i));
      b.WriteBytes("LOGS/HOST.LOG", log + HostLog("14:05 31/05", "JOHN SMITH"));
      // Unlike in LastCallCounter there is no NC line and no LASTCALL.TXT, so the run starts
      // without a count and without an old bulletin.
      b.WriteText("OUT/QOVLAST3.CNF", {"Caller number %CALLERNUM was %FIRST %LAST"});
    };
    s.run = Spec("qovlast3", {"LOGS", "OUT", "/T"}, "Y");
    s.watched = {"OUT/QOVLAST3.CNF", "OUT/LASTCALL.TXT"};
    // Between the count's appended counter line and its rewrite with the
    // last caller's name: a run without /T goes on from there.
    s.acceptable = [](const std::string& file, const std::string& bytes) {
      const std::string head = "Caller number %CALLERNUM was %FIRST %LAST\r\nNC:";
      // The head ends in a colon, so a file that passes both tests has its line end after the
      // whole head, and the subtraction below cannot go under zero.
      if (file != "OUT/QOVLAST3.CNF" || !bytes.starts_with(head) || !bytes.ends_with("\r\n"))
        return false;
      std::string number = bytes.substr(head.size(), bytes.size() - head.size() - 2);
      // Digits alone are accepted: "NC:102" passes, while "NC:" without a number or with a name
      // behind the number does not. The finished line with the name is covered by the comparison
      // with the new file.
      return !number.empty() && number.find_first_not_of("0123456789") == std::string::npos;
    };
    s.fullDiskMessage = "\r\nUnable to ";
    s.fullDiskExitCode = 1;
    s.repeatable = false;
    list.push_back(s);
  }
  {
    Scenario s;
    s.name = "EventsBulletin";
    s.build = [](const Board& b) {
      std::vector<std::string> dates;
      for (int i = 0; i < 200; ++i) dates.push_back("R0000     Event number " + std::to_string(i));
      b.WriteText("DATES.OWN", dates);
      // The bulletin exists before the run, so the old state is a file with text in it and not a
      // missing one.
      b.WriteBytes("EVENTS.TXT", "Yesterday's events\r\n");
    };
    s.run = Spec("qovevnt3", {"EVENTS.TXT", "/E"}, "");
    s.watched = {"EVENTS.TXT"};
    s.fullDiskMessage = "Unable to open EVENTS.TXT";
    s.fullDiskExitCode = 1;
    list.push_back(s);
  }
  {
    Scenario s;
    s.name = "ConverterOutput";
    s.build = [](const Board& b) {
      std::vector<std::string> lines;
      for (int i = 0; i < 2000; ++i) lines.push_back("^C1^C33Line ^C5" + std::to_string(i) + " of the news");
      b.WriteText("NEWS.TXT", lines);
      b.WriteBytes("NEWS.ANS", "The old ANSI bulletin\r\n");
    };
    s.run = Spec("qovatyp3", {"NEWS.TXT", "AE"}, "NEWS.ANS\r");
    s.watched = {"NEWS.ANS"};
    s.fullDiskMessage = "Unable to ";
    s.fullDiskExitCode = 1;
    // This run asks for the name of its output file, so a hang-up before the answer leaves the
    // conversion undone, and the exit code has to say so.
    s.undoneExitCode = 1;
    list.push_back(s);
  }
  {
    Scenario s;
    s.name = "SystemErrorAppend";
    s.build = [](const Board& b) {
      // Entry N names a file that the board does not have, so choosing it gives the program an
      // error to add to SYSTEM.ERR. Each further run adds another line, hence repeatable is false
      // below.
      b.WriteText("QOVENTR3.MNU", {"HOSTMAIN:" + b.dir(), "S;N;News;MISSING.TXT", "X;Q;Goodbye"});
      b.WriteBytes("SYSTEM.ERR", "QOVFIND3 30-05-26 Unable to find  USER.HST\r\n");
    };
    s.run = Spec("qoventr3", {"FJOHN", "LSMITH", "HY"}, "N\rQ");
    s.watched = {"SYSTEM.ERR"};
    s.repeatable = false;
    list.push_back(s);
  }
  return list;
}

}  // namespace qov::sweep
