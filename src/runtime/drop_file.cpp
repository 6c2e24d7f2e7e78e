// Reading the two drop file layouts. Each layout is a table of the lines a
// door takes, with what each must hold; everything else in the file is
// the host's own business and is not looked at.
#include "runtime/drop_file.h"

#include <vector>

#include "platform/ascii.h"
#include "platform/decimal.h"
#include "platform/files.h"
#include "platform/text_lines.h"

namespace qov::runtime {
namespace {

using platform::AsciiUpper;
using platform::TrimBlanks;

// What a line holds: a number (connection type, level, node), the name, a
// terminal number, a graphics word or a port.
enum class Kind { Number, Level, Node, Name, Terminal, Graphics, Port };

// One line a door takes: its number (from 1), what it must hold and how the
// sysop is told which line it is.
struct NeededLine {
  std::size_t line;
  Kind kind;
  std::string_view what;
};

constexpr NeededLine kDoor32Lines[] = {
    {1, Kind::Number, "the connection type"},
    {6, Kind::Name, "the real name"},
    {8, Kind::Level, "the security level"},
    {10, Kind::Terminal, "the terminal type"},
    {11, Kind::Node, "the node number"},
};

constexpr NeededLine kDoorSysLines[] = {
    {1, Kind::Port, "the port"},
    {4, Kind::Node, "the node number"},
    {10, Kind::Name, "the full name"},
    {15, Kind::Level, "the security level"},
    {20, Kind::Graphics, "the graphics mode"},
};

// A decimal number from 0 to 65535; nothing for any other text (signs,
// blanks inside, an empty line, a value too big to be a level).
std::optional<std::uint16_t> ReadNumber(std::string_view text) {
  std::optional<std::uint64_t> n = platform::ParseDecimal(text, 65535);
  if (!n) return std::nullopt;
  return static_cast<std::uint16_t>(*n);
}

// "COM1:", "COM0:" (the colon may be missing).
bool IsPort(std::string_view text) {
  if (text.size() < 4 || AsciiUpper(text.substr(0, 3)) != "COM") return false;
  text.remove_prefix(3);
  if (text.back() == ':') text.remove_suffix(1);
  return ReadNumber(text).has_value();
}

bool HasControlBytes(std::string_view text) {
  for (char c : text) {
    if (platform::IsControlByte(c)) return true;
  }
  return false;
}

std::string Fault(const NeededLine& needed, std::string_view problem) {
  return "line " + std::to_string(needed.line) + " (" + std::string(needed.what) + ") " +
         std::string(problem);
}

// Takes one needed line into the caller; the fault when it holds something
// else.
std::optional<std::string> TakeLine(const NeededLine& needed, std::string_view raw,
                                    DropFileCaller& caller) {
  std::string_view text = TrimBlanks(raw);
  switch (needed.kind) {
    case Kind::Number:
    case Kind::Level:
    case Kind::Node: {
      std::optional<std::uint16_t> n = ReadNumber(text);
      if (!n) return Fault(needed, "is not a number from 0 to 65535");
      if (needed.kind == Kind::Level) caller.level = *n;
      if (needed.kind == Kind::Node) caller.node = *n;
      return std::nullopt;
    }
    case Kind::Name:
      if (HasControlBytes(raw)) return Fault(needed, "holds control characters");
      if (text.empty()) return Fault(needed, "is empty");
      caller.name = std::string(text);
      return std::nullopt;
    case Kind::Terminal: {
      std::optional<std::uint16_t> n = ReadNumber(text);
      if (!n || *n > 4) return Fault(needed, "is not a number from 0 to 4");
      caller.colourMode = *n != 0;
      return std::nullopt;
    }
    case Kind::Graphics:
      if (AsciiUpper(text) == "GR") {
        caller.colourMode = true;
      } else if (AsciiUpper(text) == "NG" || AsciiUpper(text) == "7E") {
        caller.colourMode = false;
      } else {
        return Fault(needed, "is not GR, NG or 7E");
      }
      return std::nullopt;
    case Kind::Port:
      if (!IsPort(text)) return Fault(needed, "is not a COM port");
      return std::nullopt;
  }
  return std::nullopt;
}

template <std::size_t N>
DropFileReading Parse(std::string_view bytes, DropFileLayout layout,
                      const NeededLine (&needed)[N], std::string_view name) {
  DropFileReading reading;
  std::size_t count = needed[N - 1].line;
  // One byte more than a line may hold: a line that long is cut into
  // pieces, and its first piece shows that it is too long.
  platform::LineReader reader =
      platform::LineReader::OverBytes(bytes, kDropFileLineLimit + 1);
  std::vector<std::string> lines;
  std::string line;
  while (lines.size() < count && reader.Next(line)) {
    if (line.size() > kDropFileLineLimit) {
      reading.fault = "line " + std::to_string(lines.size() + 1) + " is longer than " +
                      std::to_string(kDropFileLineLimit) + " characters";
      return reading;
    }
    lines.push_back(line);
  }
  if (lines.size() < count) {
    reading.fault = "it has " + std::to_string(lines.size()) + " lines, a " + std::string(name) +
                    " has at least " + std::to_string(count);
    return reading;
  }
  DropFileCaller caller;
  caller.layout = layout;
  for (const NeededLine& n : needed) {
    if (std::optional<std::string> fault = TakeLine(n, lines[n.line - 1], caller)) {
      reading.fault = *fault;
      return reading;
    }
  }
  reading.caller = std::move(caller);
  return reading;
}

}  // namespace

DropFileReading ParseDoor32Sys(std::string_view bytes) {
  return Parse(bytes, DropFileLayout::Door32Sys, kDoor32Lines, "DOOR32.SYS");
}

DropFileReading ParseDoorSys(std::string_view bytes) {
  return Parse(bytes, DropFileLayout::DoorSys, kDoorSysLines, "DOOR.SYS");
}

DropFileReading ParseDropFile(std::string_view bytes) {
  std::string_view first = TrimBlanks(bytes.substr(0, 8));
  bool port = first.size() >= 3 && AsciiUpper(first.substr(0, 3)) == "COM";
  return port ? ParseDoorSys(bytes) : ParseDoor32Sys(bytes);
}

SplitName SplitCallerName(std::string_view name) {
  name = TrimBlanks(name);
  std::size_t gap = name.find(' ');
  if (gap == std::string_view::npos) return {std::string(name), ""};
  return {std::string(name.substr(0, gap)), std::string(TrimBlanks(name.substr(gap)))};
}

// The one piece of I/O here: at most the read limit of the file, so that a
// path naming something huge costs nothing.
DropFileReading ReadDropFile(std::string_view path) {
  DropFileReading reading;
  if (!platform::FileExists(path)) {
    reading.missing = true;
    reading.fault = "it does not exist";
    return reading;
  }
  platform::File file = platform::OpenFile(path, platform::OpenMode::Read);
  std::string bytes(kDropFileReadLimit, '\0');
  std::size_t got = 0;
  while (file && got < bytes.size()) {
    long n = file.Read(bytes.data() + got, bytes.size() - got);
    if (n < 0) {
      reading.fault = "it cannot be read";
      return reading;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (!file) {
    reading.fault = "it cannot be opened";
    return reading;
  }
  bytes.resize(got);
  return ParseDropFile(bytes);
}

}  // namespace qov::runtime
