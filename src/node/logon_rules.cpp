#include "node/logon_rules.h"

#include <cstdio>

#include "platform/ascii.h"

namespace qov::node {
namespace {

constexpr std::size_t kNameSize = 41;
// Nowhere in the log may a ":" stand nine characters before a "|" but in a
// log-on line; names never carry one.
char LogChar(char c) {
  if (platform::IsControlByte(c)) return '?';
  if (c == ':' || c == '|') return '.';
  return c;
}

std::string TwoDigits(int n) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", n % 100);
  return buf;
}

// A value for one shell word: no blank, comma or control byte.
std::string WordValue(std::string_view text) {
  std::string out;
  for (char c : text) {
    auto b = static_cast<unsigned char>(c);
    if (b <= 32 || b == 127 || c == ',') continue;
    out += c;
  }
  return out;
}

}  // namespace

std::string NormalName(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (c == ' ') continue;
    out += platform::AsciiUpper(c);
  }
  return out;
}

std::optional<std::string> SignUpNameProblem(std::string_view first, std::string_view last) {
  if (first.empty() || last.empty()) return "Please give a first and a last name.";
  if (first.size() + 1 + last.size() > kNameSize) return "That name is longer than 41 characters.";
  for (std::string_view word : {first, last}) {
    for (char c : word) {
      auto b = static_cast<unsigned char>(c);
      if (b == ' ') return "First and last name are one word each.";
      if (b < 33 || b > 126 || std::string_view("^%*?;,").find(c) != std::string_view::npos) {
        return "Names may hold letters, digits and simple marks, but not ^ % * ? ; or a comma.";
      }
    }
  }
  return std::nullopt;
}

std::pair<std::string, std::string> SplitName(std::string_view name) {
  std::size_t blank = name.find(' ');
  if (blank == std::string_view::npos) return {std::string(name), {}};
  return {std::string(name.substr(0, blank)), std::string(name.substr(blank + 1))};
}

std::vector<std::string> ShellWords(const ShellCaller& c) {
  auto [first, last] = SplitName(c.name);
  std::vector<std::string> words = {
      "F" + WordValue(first), "L" + WordValue(last), c.colour ? "AY" : "AN",
      c.hotKeys ? "HY" : "HN", c.newUser ? "NY" : "NN"};
  if (!c.lastCall.empty()) {
    words.push_back("D" + TwoDigits(c.lastCall.day()) + "-" + TwoDigits(c.lastCall.month()) + "-" +
                    TwoDigits(c.lastCall.year() % 100));
  }
  words.push_back("V" + WordValue(c.hostVersion));
  words.push_back("P" + std::to_string(c.node));
  words.push_back("S" + std::to_string(c.level));
  return words;
}

std::string LogonLine(const platform::TimeOfDay& time, const platform::Date& date,
                      std::string_view name, int node, std::string_view lineKind) {
  std::string line = TwoDigits(time.hour) + ":" + TwoDigits(time.minute) + " " + TwoDigits(date.day) +
                     "/" + TwoDigits(date.month);
  line.resize(11, ' ');
  line += "| ";
  for (char c : name.substr(0, 31)) line += LogChar(c);
  line.resize(54, ' ');
  line += " 115200 BAUD node " + std::to_string(node) + " ";
  for (char c : lineKind) line += LogChar(c);
  return line;
}

std::string ElapsedLine(const platform::TimeOfDay& time, int minutes) {
  if (minutes < 0) minutes = 0;
  int hours = minutes / 60;
  if (hours > 99) hours = 99;
  std::string line = TwoDigits(time.hour) + ":" + TwoDigits(time.minute) + " | Elapsed";
  line.resize(6 + 40, ' ');
  return line + TwoDigits(hours) + ":" + TwoDigits(minutes % 60);
}

std::optional<CursorReport> ParseCursorReport(std::string_view bytes) {
  if (bytes.size() < 6 || bytes[0] != '\x1b' || bytes[1] != '[') return std::nullopt;
  CursorReport r;
  int* field = &r.row;
  bool digits = false;
  for (std::size_t i = 2; i < bytes.size() && i < 16; ++i) {
    char c = bytes[i];
    if (c >= '0' && c <= '9') {
      if (*field > 9999) return std::nullopt;  // no screen is that large
      *field = *field * 10 + (c - '0');
      digits = true;
    } else if (c == ';' && field == &r.row && digits) {
      field = &r.column;
      digits = false;
    } else if (c == 'R' && field == &r.column && digits) {
      r.length = i + 1;
      return r;
    } else {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace qov::node
