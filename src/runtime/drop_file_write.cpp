// Building the two drop files from what the menu shell knows of its caller.
// The shell has no user file, so the values it cannot know are ones that
// doors accept as neutral: an hour left, no record number, no password (a
// secret is never handed to another program), node 1 and level 0 when the
// host did not say.
#include <cstdio>

#include "platform/ascii.h"
#include "runtime/drop_file.h"

namespace qov::runtime {
namespace {

using platform::TrimBlanks;

constexpr int kMinutesLeft = 60;
constexpr int kScreenLines = 24;

std::string FullName(const DropFileValues& v) {
  std::string first(TrimBlanks(v.firstName));
  std::string_view last = TrimBlanks(v.lastName);
  if (!first.empty() && !last.empty()) first += ' ';
  return first + std::string(last);
}

std::string Level(const DropFileValues& v) { return std::to_string(v.level.value_or(0)); }
std::string Node(const DropFileValues& v) { return std::to_string(v.node.value_or(1)); }

std::string TwoDigits(unsigned n) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02u", n % 100);
  return buf;
}

// The last call as MM-DD-YY; a date the host did not give (or gave as no
// date) is 01-01-80.
std::string LastCall(const DropFileValues& v) {
  bool valid = v.lastOnMonth >= 1 && v.lastOnMonth <= 12 && v.lastOnDay >= 1 && v.lastOnDay <= 31;
  if (!valid) return "01-01-80";
  return TwoDigits(v.lastOnMonth) + "-" + TwoDigits(v.lastOnDay) + "-" + TwoDigits(v.lastOnYear);
}

// One value a line. Control bytes in a value (a stray one in a menu's
// directory setting) are left out, so no value can end a line early or end
// the file for a reader that stops at Ctrl-Z.
std::string Lines(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) {
    for (char c : line) {
      unsigned char b = static_cast<unsigned char>(c);
      if (b >= 32 && b != 127) text += c;
    }
    text += "\r\n";
  }
  return text;
}

}  // namespace

std::string Door32SysText(const DropFileValues& v) {
  std::string name = FullName(v);
  return Lines({
      "0",                           // local: the door talks on standard input and output
      "0",                           // no handle
      "0",                           // speed not known
      v.boardName,
      "0",                           // no record number: the shell has no user file
      name,
      name,                          // no handle of its own
      Level(v),
      std::to_string(kMinutesLeft),
      v.colourMode ? "1" : "0",
      Node(v),
  });
}

std::string DoorSysText(const DropFileValues& v) {
  std::string name = FullName(v);
  std::string lastCall = LastCall(v);
  std::string now = TwoDigits(static_cast<unsigned>(v.hour)) + ":" +
                    TwoDigits(static_cast<unsigned>(v.minute));
  return Lines({
      "COM0:",                       // 1: local
      "0",                           // 2: line speed
      "8",                           // 3: data bits
      Node(v),                       // 4
      "38400",                       // 5: locked speed
      "Y", "N", "N", "N",            // 6-9: sysop screen, printer, page bell, alarm
      name,                          // 10
      "",                            // 11: location
      "", "",                        // 12-13: phones
      "",                            // 14: the password, never given
      Level(v),                      // 15
      v.isNewUser ? "1" : "2",       // 16: calls, 1 for a caller's first
      lastCall,                      // 17
      std::to_string(kMinutesLeft * 60), std::to_string(kMinutesLeft),  // 18-19
      v.colourMode ? "GR" : "NG",    // 20
      std::to_string(kScreenLines),  // 21
      "N",                           // 22: expert mode
      "", "",                        // 23-24: conferences
      "00-00-00",                    // 25: no subscription expiry
      "0",                           // 26: no record number
      "Z",                           // 27: protocol
      "0", "0", "0", "9999",         // 28-31: uploads, downloads, today's, limit
      "00-00-00",                    // 32: date of birth
      v.hostMainDir, v.hostMainDir,  // 33-34
      "Sysop",                       // 35
      name,                          // 36: handle
      "none",                        // 37: next event
      "N",                           // 38: error-correcting connection
      "N",                           // 39: ANSI but plain mode
      "Y",                           // 40: record locking
      "7",                           // 41: text colour
      "0",                           // 42: time credits
      lastCall,                      // 43: last new-files scan
      now,                           // 44
      "00:00",                       // 45: time of the last call
      "32768", "0",                  // 46-47: files a day, today
      "0", "0",                      // 48-49: kilobytes up and down
      "",                            // 50: comment
      "0", "0",                      // 51-52: doors opened, messages left
  });
}

}  // namespace qov::runtime
