// A new board as the sysop describes it: where it lives, its name, its
// sysop, its ports, and whether strangers may sign up; and the files that
// make it, each a text, a record file, a directory or a link.
#pragma once

#include <string>
#include <vector>

namespace qov::board {

struct BoardPlan {
  std::string root;         // native and absolute, without a trailing "/"
  std::string name;         // "your board" until the sysop names it
  std::string sysop;        // "FIRST LAST" in upper case; empty: a board without people
  std::string password;     // the sysop's, upper case as logons compare it
  std::string bindir;       // the installed programs
  std::string user;         // the system account the board runs as
  int port = 23;            // the telnet line
  int webPort = 8023;       // the browser page
  bool signUp = true;       // strangers may sign up
};

enum class FileKind { Text, Bytes, Directory, Link };

struct BoardFile {
  std::string rel;          // below the root, "/" between the parts
  FileKind kind = FileKind::Text;
  std::string content;      // Text: lines ended by CR LF already; Link: the target
  unsigned mode = 0644;
  // Written by a program run once the files are in place (the events
  // bulletin): made only when the rest of the board is new.
  bool generated = false;
  // A file stamped this many days before now (a date checker's marker whose
  // job is due at once).
  int daysOld = 0;
};

// Everything the board holds at its start, in the order it is made
// (directories before what lies in them).
std::vector<BoardFile> BoardFiles(const BoardPlan& plan);

// The recipes of the board's own supervisors and jobs (units, crontab,
// xinetd, sshd, socat, the nightly script), filled in for the plan; the
// same templates as the installed examples.
struct Recipe {
  std::string name;         // "qovnode.socket", "crontab", ...
  std::string text;
  bool executable = false;
};
std::vector<Recipe> Recipes(const BoardPlan& plan);

// A template's placeholders replaced by the plan's values.
std::string FillTemplate(std::string text, const BoardPlan& plan);

}  // namespace qov::board
