// The demo board's text files: menus, configuration files, the texts the
// menus show, and the sources of the bulletins. All paths inside them are
// DOS paths on drive C, which the demo maps to the board's root.
#include <string>
#include <vector>

#include "demo/board_writer.h"

namespace qov::demo {
namespace {

// A double-line box of code page 437 around a title, in yellow on blue.
std::vector<std::string> Boxed(const std::string& title, std::size_t width) {
  const std::string colour = "^C1^C33^C44";
  std::string pad((width - title.size()) / 2, ' ');
  std::string middle = pad + title;
  middle.resize(width, ' ');
  return {colour + " \xc9" + std::string(width, '\xcd') + "\xbb ^C0",
          colour + " \xba" + middle + "\xba ^C0",
          colour + " \xc8" + std::string(width, '\xcd') + "\xbc ^C0"};
}

std::string TwoDigits(int n) {
  return std::string(1, static_cast<char>('0' + n / 10 % 10)) + static_cast<char>('0' + n % 10);
}

// Month and day of a dates line: "MMDD".
std::string MonthDay(const DemoDay& d) { return TwoDigits(d.month) + TwoDigits(d.day); }

const char* const kMonthAbbrev[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

}  // namespace

bool WriteMenusAndTexts(BoardWriter& w) {
  // The start menu: the host main directory, then one entry of each kind a
  // caller meets first. The sysop menu is only shown to sub-sysops of the
  // member-list edition (flag S).
  bool ok = w.Text("BBS/QOVENTR3.MNU",
                   {"HOSTMAIN: C:\\BBS",
                    "HEAD:^X2^IThe Harbour Demo Board  -  Main menu",
                    "PROMPT:^X3^IYour choice: ^C0",
                    "SUBSYSOP:C:\\BBS\\SUBSYSOP.LST",
                    "S;N;News of the week;C:\\BBS\\TEXT\\NEWS.TXT;U",
                    "S;L;The last caller;C:\\BBS\\TEXT\\LASTCALL.TXT",
                    "S;E;Today's events;C:\\BBS\\TEXT\\EVENTS.TXT;U",
                    "D;F;Find a file;DOORS\\QOVFIND3.EXE A%ANSI H%HOTKEY F%FIRST L%LAST V%VER",
                    "D;T;Take files home, bring files in;DOORS\\QOVXFER3.EXE A%ANSI H%HOTKEY F%FIRST L%LAST V%VER",
                    "D;V;View the master file lists;DOORS\\QOVVIEW3.EXE A%ANSI H%HOTKEY",
                    "D;M;Your mail;DOORS\\QOVREAD3.EXE MY CN F%FIRST L%LAST",
                    "D;R;Read and write messages;DOORS\\QOVREAD3.EXE A%ANSI H%HOTKEY F%FIRST L%LAST",
                    "D;W;Who else is on;DOORS\\WHOISON.BAT",
                    "M;B;Bulletins and more;BULLETIN.MNU",
                    "M;S;^X4Sysop menu;SYSOP.MNU;S",
                    "X;G;Goodbye"});
  // A sub-menu with every entry type and every flag.
  ok = ok && w.Text("BBS/BULLETIN.MNU",
                    {"HEAD:^X5^IBulletins and more",
                     "S;W;Welcome to the board;C:\\BBS\\TEXT\\WELCOME.TXT;F",
                     "S;R;Rules for new callers;C:\\BBS\\TEXT\\RULES.TXT;O",
                     "S;N;News of the week;C:\\BBS\\TEXT\\NEWS.TXT;U",
                     "S;L;The last caller;C:\\BBS\\TEXT\\LASTCALL.TXT",
                     "D;C;The news through the converter;DOORS\\QOVATYP3.EXE "
                     "C:\\BBS\\TEXT\\NEWS.TXT C:\\BBS A%ANSI",
                     "M;S;^X4Sysop menu;SYSOP.MNU;S",
                     "B;M;Main menu",
                     "X;X;Back one level"});
  // The sysop's tools, run on the caller's terminal as the local screen.
  ok = ok && w.Text("BBS/SYSOP.MNU",
                    {"HEAD:^X4^ISysop menu",
                     "PROMPT:^X4^ISysop: ^C0",
                     // New mail first: reading it (here or with all messages)
                     // marks it received.
                     "D;W;Message base, new mail only;SYSOP\\QOVMESS3.EXE",
                     "D;M;Message base, all messages;SYSOP\\QOVMESS3.EXE /A",
                     "D;U;User file;SYSOP\\QOVUSER3.EXE",
                     "D;L;Compile the Utilities list;SYSOP\\QOVFINF3.EXE C:\\FILES\\UTILS",
                     "D;A;Convert the news to ANSI;DOORS\\QOVATYP3.EXE C:\\BBS\\TEXT\\NEWS.TXT "
                     "C:\\BBS AE",
                     "D;T;Type the news on the local screen;C:\\BBS\\SYSOP\\TYPENEWS.BAT",
                     "D;J;Run the nightly jobs;C:\\BBS\\SYSOP\\NIGHTLY.BAT",
                     "D;H;Start the host (a stand-in);C:\\BBS\\HOST.BAT",
                     "B;B;Main menu",
                     "X;X;Back one level"});
  ok = ok && w.Text("BBS/VERTICAL.MNU", {"^X6(^X07*^X6)"});
  ok = ok && w.Text("BBS/SUBSYSOP.LST", {"JOHN SMITH", "ANNA BELL"});
  ok = ok && w.Text("BBS/COLOUR.HST", {"1 1;36", "2 1;32", "3 36", "4 1;31", "5 1;35", "6 1;33",
                                       "7 1;37", "8 33", "9 1;33"});

  std::vector<std::string> news = Boxed("THE HARBOUR DEMO BOARD  -  NEWS OF THE WEEK", 56);
  // Only ^C colour codes, so that the typer shows the news as the shell does.
  const std::string bullet = "^C1^C32\xfe ^C37";
  const std::string key = "^C1^C33";
  std::vector<std::string> rest = {
      "",
      bullet + "Three file areas^C0 are searched at once by the file finder: press",
      "  " + key + "F^C0 at the main menu and type a part of a file's name, or * for all.",
      bullet + "The viewer^C0 (" + key + "V^C0) searches the master lists of all files and of new",
      "  files for any text, descriptions included.",
      bullet + "Found something?^C0 The " + key + "!^C0 command of both doors puts it into your",
      "  mailbag.",
      bullet + "The bulletins^C0 (the last caller and today's events) are made fresh",
      "  by the nightly jobs.",
      "",
      "^A^C1^C35This line is only for callers in colour.^C0^A^TThis line is only for callers "
      "without colour.^T",
      "",
      "^C36                                                    -- the sysop^C0"};
  news.insert(news.end(), rest.begin(), rest.end());
  ok = ok && w.Text("BBS/TEXT/NEWS.TXT", news);
  ok = ok && w.Text("BBS/TEXT/WELCOME.TXT",
                    {"^X6Welcome to the Harbour Demo Board!^C0", "",
                     "This board runs the QOV suite beside its host. Look around: every",
                     "menu entry runs one of the suite's programs.", "",
                     "^X1New callers^C0 see this entry marked; everybody may read it."});
  ok = ok && w.Text("BBS/TEXT/RULES.TXT",
                    {"^X4Rules for new callers^C0", "", "1. Be kind.",
                     "2. Upload what you may share.", "3. Have fun.", "",
                     "Only new callers see this entry."});
  ok = ok && w.Text("BBS/TEXT/FINDINTR.TXT",
                    {"^X3The file finder searches the lists of all file areas at once.^C0",
                     "^X3Type ^X7?^X3 for help.^C0"});
  ok = ok && w.Text("BBS/TEXT/FINDHELP.TXT",
                    {"^X7S^C0  search: type a part of a name or a description (* for all)",
                     "^X7!^C0  put the last search, or a new one, into your mailbag",
                     "^X7Q^C0  back to the menu"});
  ok = ok && w.Text("BBS/TEXT/VIEWHELP.TXT",
                    {"^X7L^C0  the list of files   ^X7S^C0  search one of them",
                     "^X7!^C0  search into your mailbag   ^X7Q^C0  back to the menu"});
  return ok;
}

bool WriteConfigurations(BoardWriter& w) {
  bool ok = w.Text("BBS/DOORS/QOVFIND3.CNF",
                   {"HOSTMAIN: C:\\BBS", "INTRO: C:\\BBS\\TEXT\\FINDINTR.TXT",
                    "HELP: C:\\BBS\\TEXT\\FINDHELP.TXT"});
  // Uploads go to the fourth area; a call may take 10 MB home, bring in
  // files of 2 MB each, and never fill the disk beyond its last 10 MB.
  // Transfers are logged beside the calls, in the board's one HOST.LOG.
  ok = ok && w.Text("BBS/DOORS/QOVXFER3.CNF",
                    {"HOSTMAIN: C:\\BBS", "LOGDIR: C:\\BBS\\LOGS", "UPLOAD: 4", "DOWNLOADK: 10240", "UPLOADK: 2048",
                     "FREEK: 10240", "CPS: 5760"});
  ok = ok && w.Text("BBS/DOORS/QOVVIEW3.CNF",
                    {"HOSTMAIN: C:\\BBS", "HEAD:^X3Master file lists",
                     "HELP: C:\\BBS\\TEXT\\VIEWHELP.TXT",
                     "^X2All files of the board;C:\\BBS\\TEXT\\ALLFILES.TXT",
                     "^X2New files;C:\\BBS\\TEXT\\NEWFILES.TXT"});
  // The message tool takes the value after the first blank of a line.
  ok = ok && w.Text("BBS/SYSOP/QOVMESS3.CNF",
                    {"HOSTMAIN: C:\\BBS", "HOSTMESS: C:\\BBS\\MAIL\\GENERAL",
                     "EDITOR: QOVIEDIT.EXE", "SYSOP: JOHN SMITH", "ANSWER: >",
                     "VERSION: KM3"});
  // The message door reads the same base with the same settings, from the
  // doors' directory it runs in.
  ok = ok && w.Text("BBS/DOORS/QOVMESS3.CNF",
                    {"HOSTMAIN: C:\\BBS", "HOSTMESS: C:\\BBS\\MAIL\\GENERAL",
                     "SYSOP: JOHN SMITH", "ANSWER: >", "VERSION: KM3"});
  // Only the first line counts: the host main directory.
  ok = ok && w.Text("BBS/SYSOP/QOVUSER3.CNF", {"C:\\BBS"});
  // The batch files the sysop menu runs (through /bin/sh, or COMSPEC).
  ok = ok && w.Batch("BBS/SYSOP/TYPENEWS.BAT",
                    {"# Types the news on the local screen, then waits for RETURN.",
                     "./qovtype3 'C:\\BBS\\TEXT\\NEWS.TXT'",
                     "printf '\\r\\nPress RETURN for the menu. '", "read answer"});
  ok = ok && w.Batch("BBS/SYSOP/NIGHTLY.BAT",
                    {"# The nightly jobs: once a day by DAGVISOR, the weekly one by TIRVAMOL.",
                     "if ./dagvisor 'C:\\BBS\\SYSOP\\NIGHTLY.FLG'; then",
                     "  echo 'First run today: making the bulletins.'",
                     "else",
                     "  echo 'Already run today; making the bulletins again anyway.'",
                     "fi",
                     "./qovlast3 'C:\\BBS\\LOGS' 'C:\\BBS\\TEXT'",
                     "(cd ../EVENTS && ../SYSOP/qovevnt3 'C:\\BBS\\TEXT\\EVENTS.TXT' /E)",
                     "./qovboard lists 'C:\\BBS' 'C:\\BBS\\TEXT'",
                     "if ./tirvamol 'C:\\BBS\\SYSOP\\WEEKLY.FLG' /7-00:00; then",
                     "  echo 'Weekly job due: purging users who have not called for a year.'",
                     "  ./qovuser3 /N:365",
                     "fi",
                     "printf '\\r\\nPress RETURN for the menu. '", "read answer"});
  // Who else is on: the front door's list of the nodes in use, read in the
  // host main directory where QOVNODE.CNF is, for the caller's terminal.
  ok = ok && w.Batch("BBS/DOORS/WHOISON.BAT",
                    {"# The nodes in use and their callers.",
                     "(cd .. && ./DOORS/qovnode /W) | sed 's/$/\\r/'",
                     "printf '\\r\\nPress RETURN for the menu. '", "read answer"});
  // The message tool's external editor: the sysop's own editor.
  ok = ok && w.Script("BBS/SYSOP/qoviedit", {"exec ${VISUAL:-${EDITOR:-vi}} \"$1\""});
  ok = ok && w.Text("BBS/SYSOP/NIGHTLY.FLG", {"marker of the nightly jobs"});
  ok = ok && w.Text("BBS/SYSOP/WEEKLY.FLG", {"marker of the weekly job"});
  ok = ok && w.Batch("BBS/HOST.BAT",
                    {"# Starts the host through QOVI3, with the record numbers of two",
                     "# names of KEVARDON.DIR.",
                     "./SYSOP/qovi3 files chat",
                     "printf '\\r\\nPress RETURN for the menu. '", "read answer"});
  return ok;
}

bool WriteBulletinSources(BoardWriter& w) {
  // The host's call log: three calls, the last one still counted when the
  // bulletin is made.
  auto logon = [](const std::string& time, const std::string& name, const std::string& baud) {
    std::string line = time;
    line.resize(11, ' ');
    line += "| " + name;
    line.resize(54, ' ');
    return line + " " + baud + " BAUD";
  };
  auto elapsed = [](const std::string& at, const std::string& hours, const std::string& minutes) {
    std::string line = at + " | Elapsed";
    line.resize(at.size() + 1 + 40, ' ');
    return line + hours + ":" + minutes;
  };
  DemoDay today = DaysAgo(0);
  std::string date = TwoDigits(today.day) + "/" + TwoDigits(today.month);
  bool ok = w.Text("BBS/LOGS/HOST.LOG",
                   {logon("08:02 " + date, "PETER PAN", "2400"), "08:03 | Read the news",
                    elapsed("08:20", "00", "18"), logon("09:41 " + date, "MARY JONES", "14400"),
                    "09:45 | Downloaded CHESS.ZIP", "09:58 | Uploaded BLOCKS.ZIP",
                    elapsed("10:47", "01", "06"), logon("11:15 " + date, "ANNA BELL", "28800"),
                    "11:16 | Searched the file areas", elapsed("11:39", "00", "24")});
  // The template of the last-caller bulletin, with its running caller number.
  // A colour code takes up to two digits: before a number it is written
  // with two of its own (^X07), so the number's first digit stays text.
  ok = ok && w.Text("BBS/TEXT/QOVLAST3.CNF",
                    {"^X3The last caller was ^X7%FIRST %LAST^X3, who logged on",
                     "^X3at ^X07%TIME^X3 and stayed for ^X07%DURATION^X3 minutes.",
                     "^X3Our caller number ^X07%CALLERNUM^X3.^C0",
                     "NC:1232   MARY JONES 09:41 " + date});

  // The dates files: the sysop's own and this month's, with lines for today.
  DemoDay yesterday = DaysAgo(1);
  std::string md = MonthDay(today);
  ok = ok && w.Text("BBS/EVENTS/DATES.OWN",
                    {"* Category, month, day, year, repeat rule, then the text.",
                     "B" + md + "1990 Anna Bell, our co-sysop",
                     "S" + md + "1994 The Harbour board answered its first call",
                     "S" + md + "    CThat call lasted three minutes.",
                     "S" + MonthDay(yesterday) + "1995 Not shown: that was yesterday",
                     "R0000     Back up the board tonight.",
                     "R0000    2Club night at the harbour: every Monday.",
                     "R1225    BChristmas is coming."});
  ok = ok && w.Text("BBS/EVENTS/DATES." + std::string(kMonthAbbrev[today.month - 1]),
                    {"B" + md + "1903 A lighthouse keeper of the old harbour",
                     "S" + md + "1959 The first ferry crossed the bay"});
  ok = ok && w.Text("BBS/EVENTS/QOVEVNT3.CNF",
                    {"^X2Born on %DATE:^C0", "^X3On %DATE in other years:^C0",
                     "^X4Don't forget:^C0"});
  // QOVEVNT3 keeps the day of its last run in the stamp of this file.
  ok = ok && w.Bytes("BBS/EVENTS/QOVEVNT3.EXE", "") && w.Executable("BBS/EVENTS/QOVEVNT3.EXE");
  return ok;
}

}  // namespace qov::demo
