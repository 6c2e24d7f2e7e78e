// The files of a new board. Every path inside them is native and below the
// board's root, so the board needs no drive mapping; the menus name their
// files relative to the root, where the shell runs.
#include "board/board_plan.h"

#include <cstdint>

#include "board/board_templates.h"
#include "platform/system.h"
#include "users/user_record.h"

namespace qov::board {
namespace {

std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

void Replace(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// The share directory beside the programs' directory ("/usr/local/bin" gives
// "/usr/local/share/qov/web").
std::string WebDir(const std::string& bindir) {
  std::size_t slash = bindir.find_last_of('/');
  std::string prefix = slash == std::string::npos || slash == 0 ? "" : bindir.substr(0, slash);
  return prefix + "/share/qov/web";
}

std::string SysopRecord(const BoardPlan& plan) {
  users::UserRecord r;
  r.name = plan.sysop;
  r.password = plan.password;
  r.validationLevel = 9;  // the top level
  r.ansi = true;
  r.hotKeys = true;
  // Called today: a purge of callers who stayed away long leaves him be.
  platform::Date today = platform::Today();
  r.lastCallDate = platform::PackedDate::FromYmd(today.year, today.month, today.day);
  std::uint8_t bytes[users::kUserRecordSize];
  users::EncodeUserRecord(r, bytes);
  return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

}  // namespace

std::string FillTemplate(std::string text, const BoardPlan& plan) {
  Replace(text, "@QOV_BOARD@", plan.root);
  Replace(text, "@QOV_BINDIR@", plan.bindir);
  Replace(text, "@QOV_USER@", plan.user);
  Replace(text, "@QOV_PORT@", std::to_string(plan.port));
  Replace(text, "@QOV_WEB_PORT@", std::to_string(plan.webPort));
  Replace(text, "@QOV_WEBDIR@", WebDir(plan.bindir));
  return text;
}

std::vector<Recipe> Recipes(const BoardPlan& plan) {
  std::vector<Recipe> out;
  for (std::size_t i = 0; i < kTemplateCount; ++i) {
    out.push_back({kTemplates[i].name, FillTemplate(kTemplates[i].text, plan),
                   kTemplates[i].executable});
  }
  return out;
}

std::vector<BoardFile> BoardFiles(const BoardPlan& plan) {
  const std::string& root = plan.root;
  const bool people = !plan.sysop.empty();
  const std::string& name = plan.name;
  std::vector<BoardFile> f;
  auto dir = [&f](const std::string& rel) { f.push_back({rel, FileKind::Directory, "", 0755}); };
  auto text = [&f](const std::string& rel, const std::vector<std::string>& lines,
                   unsigned mode = 0644) { f.push_back({rel, FileKind::Text, Lines(lines), mode}); };
  auto script = [&f](const std::string& rel, const std::vector<std::string>& lines) {
    std::string body = "#!/bin/sh\n";
    for (const std::string& line : lines) body += line + "\n";
    f.push_back({rel, FileKind::Bytes, body, 0755});
  };

  // NODES: the front door's node locks and working directories.
  for (const char* d : {"NODES", "text", "logs", "events", "sysop", "doors", "mail", "mail/general",
                        "mail/sysops", "files", "files/uploads", "files/sysops"}) {
    dir(d);
  }

  // The front door's settings: the board, its log directory, the edition of
  // the host whose sub-sysop entries show the sysop his menu.
  text("QOVNODE.CNF", {"HOSTMAIN: " + root, "BOARD: " + root, "LOGDIR: " + root + "/logs",
                       "NODES: 4", "NEWLEVEL: 1", std::string("NEWUSERS: ") + (plan.signUp ? "Y" : "N"),
                       "VERSION: KM3", "IDLE: 10", "WELCOME: " + root + "/text/LOGON.TXT"});

  text("QOVENTR3.MNU", {"HOSTMAIN: " + root,
                        "HEAD:^X2^I" + name + "  -  Main menu",
                        "PROMPT:^X3^IYour choice: ^C0",
                        "SUBSYSOP:SUBSYSOP.LST",
                        "S;N;News of the board;text/NEWS.TXT;U",
                        "S;L;The last caller;text/LASTCALL.TXT",
                        "S;E;Today's events;text/EVENTS.TXT;U",
                        "D;F;Find a file;doors/QOVFIND3.EXE A%ANSI H%HOTKEY F%FIRST L%LAST V%VER",
                        "D;M;Your mail;doors/QOVREAD3.EXE MY CN F%FIRST L%LAST",
                        "D;R;Read and write messages;doors/QOVREAD3.EXE A%ANSI H%HOTKEY F%FIRST L%LAST",
                        "D;T;Take files home, bring files in;doors/QOVXFER3.EXE A%ANSI H%HOTKEY F%FIRST L%LAST V%VER",
                        "D;V;View the master file lists;doors/QOVVIEW3.EXE A%ANSI H%HOTKEY",
                        "D;W;Who else is on;doors/whoison.sh",
                        "M;S;^X4Sysop menu;SYSOP.MNU;S",
                        "X;G;Goodbye"});
  text("SYSOP.MNU", {"HEAD:^X4^ISysop menu",
                     "PROMPT:^X4^ISysop: ^C0",
                     "SUBSYSOP:SUBSYSOP.LST",
                     "D;M;Message base;sysop/QOVMESS3.EXE /A",
                     "D;U;User file;sysop/QOVUSER3.EXE",
                     "D;L;Compile the uploads list;sysop/QOVFINF3.EXE " + root + "/files/uploads",
                     "D;J;Run the nightly jobs;sysop/nightly.sh",
                     "B;B;Main menu",
                     "X;X;Back one level"});
  text("VERTICAL.MNU", {"^X6(^X07*^X6)"});
  text("COLOUR.HST", {"1 1;36", "2 1;32", "3 36", "4 1;31", "5 1;35", "6 1;33", "7 1;37", "8 33",
                      "9 1;33"});
  // The sysop in every list that gives rights; the skeleton's lists are empty.
  std::vector<std::string> sysops;
  if (people) sysops.push_back(plan.sysop);
  text("SUBSYSOP.LST", sysops);
  text("MSYSOPS.LST", sysops);
  text("FSYSOPS.LST", sysops);
  if (people) f.push_back({"USER.HST", FileKind::Bytes, SysopRecord(plan), 0600});

  // One file area open to all, ready for uploads, and the sysops' shelf.
  text("FILES.HST", {root + "/files/uploads;0;Uploads", root + "/files/sysops;0;The sysops' shelf;FSYSOPS.LST"});
  f.push_back({"files/uploads/XXXXXXXX.XXX", FileKind::Bytes, "", 0644});
  f.push_back({"files/sysops/XXXXXXXX.XXX", FileKind::Bytes, "", 0644});
  text("MESSAGES.HST", {root + "/mail/general;S;^X3General chat;Y;",
                        root + "/mail/sysops;5;^X4Sysops' corner;N;MSYSOPS.LST"});
  f.push_back({"mail/general/MESSAGE.IDX", FileKind::Bytes, "", 0644});
  f.push_back({"mail/sysops/MESSAGE.IDX", FileKind::Bytes, "", 0644});

  text("text/LOGON.TXT", {"^X6Welcome to " + name + "!^C0"});
  text("text/NEWS.TXT", {"^X6News of " + name + "^C0", "",
                         "The board is new: the sysop writes the news here (text/NEWS.TXT)."});
  text("text/LASTCALL.TXT", {"", "No caller has left " + name + " yet."});
  text("text/FINDHELP.TXT", {"^X7S^C0  search: a part of a name or a description (* for all)",
                             "^X7!^C0  put the last search, or a new one, into your mailbag",
                             "^X7Q^C0  back to the menu"});
  text("text/VIEWHELP.TXT", {"^X7L^C0  the list of files   ^X7S^C0  search one of them",
                             "^X7!^C0  search into your mailbag   ^X7Q^C0  back to the menu"});
  // The viewer's master lists until the nightly run makes them.
  f.push_back({"text/ALLFILES.TXT", FileKind::Bytes, "", 0644});
  f.push_back({"text/NEWFILES.TXT", FileKind::Bytes, "", 0644});
  text("text/QOVLAST3.CNF", {"^X3The last caller was ^X7%FIRST %LAST^X3, who logged on",
                             "^X3at ^X07%TIME^X3 and stayed for ^X07%DURATION^X3 minutes.",
                             "^X3Caller number ^X07%CALLERNUM^X3 of " + name + ".^C0",
                             "NC:0"});

  text("doors/QOVFIND3.CNF", {"HOSTMAIN: " + root, "HELP: " + root + "/text/FINDHELP.TXT"});
  text("doors/QOVVIEW3.CNF", {"HOSTMAIN: " + root, "HEAD:^X3Master file lists",
                              "HELP: " + root + "/text/VIEWHELP.TXT",
                              "^X2All files of the board;" + root + "/text/ALLFILES.TXT",
                              "^X2New files;" + root + "/text/NEWFILES.TXT"});
  // The message door reads the sysop's base with the same settings, from
  // the doors' directory it runs in; uploads go to the first file area.
  text("doors/QOVMESS3.CNF", {"HOSTMAIN: " + root, "HOSTMESS: " + root + "/mail/general",
                              "SYSOP: " + (people ? plan.sysop : std::string("SYSOP")),
                              "ANSWER: >", "VERSION: KM3"});
  text("doors/QOVXFER3.CNF", {"HOSTMAIN: " + root, "LOGDIR: " + root + "/logs", "UPLOAD: 1"});
  script("doors/whoison.sh", {"# Who else is on: the nodes in use, for the caller's terminal.",
                              "cd " + root + " && " + plan.bindir + "/qovnode /W | sed 's/$/\\r/'",
                              "printf '\\r\\nPress RETURN for the menu. '", "read answer"});

  text("sysop/QOVMESS3.CNF", {"HOSTMAIN: " + root, "HOSTMESS: " + root + "/mail/general",
                              "EDITOR: " + root + "/sysop/QOVIEDIT.EXE",
                              "SYSOP: " + (people ? plan.sysop : std::string("SYSOP")),
                              "ANSWER: >", "VERSION: KM3"});
  text("sysop/QOVUSER3.CNF", {root});
  script("sysop/qoviedit", {"# The message tool's editor: the sysop's own.",
                            "exec \"${VISUAL:-${EDITOR:-vi}}\" \"$1\""});
  // The date checkers' markers: the nightly jobs are due at once, the weekly
  // one a week on.
  f.push_back({"sysop/nightly.flg", FileKind::Bytes, "", 0644, false, 1});
  f.push_back({"sysop/weekly.flg", FileKind::Bytes, "", 0644});

  // The events bulletin: the sysop's own dates, its headings, and the file
  // whose stamp keeps the day of its last run (only a stamp, so an upgrade
  // of the programs changes nothing of it).
  text("events/DATES.OWN", {"* Category, month, day, year, repeat rule, then the text:",
                            "* B born, S happened, R reminder; 00 for every month or day.",
                            "R0000     Back up the board tonight."});
  text("events/QOVEVNT3.CNF", {"^X2Born on %DATE:^C0", "^X3On %DATE in other years:^C0",
                               "^X4Don't forget:^C0"});
  f.push_back({"events/QOVEVNT3.EXE", FileKind::Bytes, "", 0644});

  // The programs beside their configuration files.
  if (people) {
    for (const char* p : {"qovfind3", "qovview3", "qovread3", "qovxfer3"}) {
      f.push_back({std::string("doors/") + p, FileKind::Link, plan.bindir + "/" + p, 0});
    }
    for (const char* p : {"qovmess3", "qovuser3", "qovfinf3"}) {
      f.push_back({std::string("sysop/") + p, FileKind::Link, plan.bindir + "/" + p, 0});
    }
  }

  // The recipes, filled in for this board.
  dir("sysop/recipes");
  for (const Recipe& r : Recipes(plan)) {
    f.push_back({"sysop/recipes/" + r.name, FileKind::Bytes, r.text, r.executable ? 0755u : 0644u});
  }
  // The nightly script itself, where the crontab and the timer run it.
  for (const Recipe& r : Recipes(plan)) {
    if (r.name == "nightly.sh") f.push_back({"sysop/nightly.sh", FileKind::Bytes, r.text, 0755});
  }
  f.push_back({"text/EVENTS.TXT", FileKind::Bytes, "", 0644, true});
  return f;
}

}  // namespace qov::board
