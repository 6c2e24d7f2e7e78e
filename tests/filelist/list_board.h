// A file area in a temporary board for QOVFINF3's program tests: files of
// given sizes, an old list written line by line, and a run that reads back
// every screen frame the sysop saw.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "filelist/list_format.h"
#include "harness/board.h"
#include "harness/screen_dump.h"

namespace qov::test {

// Keys as a terminal sends them.
inline constexpr char kDown[] = "\x1b[B";
inline constexpr char kUp[] = "\x1b[A";
inline constexpr char kRight[] = "\x1b[C";
inline constexpr char kLeft[] = "\x1b[D";
inline constexpr char kHome[] = "\x1b[H";
inline constexpr char kEnd[] = "\x1b[F";
inline constexpr char kPgUp[] = "\x1b[5~";
inline constexpr char kPgDn[] = "\x1b[6~";

// One list line as the compiler writes it, with its line end.
inline std::string ListLineBytes(const std::string& file, std::uint32_t kilobytes,
                                 const std::string& description, bool isNew = false,
                                 const filelist::ListColours& colours = {}) {
  return filelist::FormatListLine(filelist::BuildColourCodes(colours),
                                  {filelist::PaddedName(file), kilobytes, description, isNew}) +
         "\r\n";
}

struct ListRun {
  RunResult run;
  std::vector<ScreenFrame> frames;
  const ScreenFrame& last() const { return frames.back(); }
  // True when some frame the sysop saw holds the text.
  bool Showed(const std::string& text) const {
    for (const ScreenFrame& frame : frames) {
      if (frame.Contains(text)) return true;
    }
    return false;
  }
};

class ListBoard {
 public:
  ListBoard() { board.MakeDir("AREA"); }

  // A file of the given size in the area.
  void File(const std::string& name, std::size_t bytes) const {
    board.WriteBytes("AREA/" + name, std::string(bytes, 'x'));
  }
  void OldList(const std::string& bytes, const std::string& name = "AREA/XXXXXXXX.XXX") const {
    board.WriteBytes(name, bytes);
  }
  std::string List(const std::string& name = "AREA/XXXXXXXX.XXX") const { return board.Read(name); }
  bool HasList(const std::string& name = "AREA/XXXXXXXX.XXX") const { return board.Exists(name); }

  ListRun Run(const std::string& keys, std::vector<std::string> args = {"AREA"},
              int status = 0) const {
    const std::string dump = board.Path("screen.dump");
    std::remove(dump.c_str());
    RunSpec spec;
    spec.program = "qovfinf3";
    spec.args = std::move(args);
    spec.input = keys;
    spec.env = {{"QOV_SCREEN_DUMP", dump}};
    ListRun result;
    result.run = board.Run(spec);
    result.frames = ReadScreenDump(dump);
    EXPECT_EQ(result.run.exitCode, status);
    EXPECT_FALSE(result.run.timedOut);
    return result;
  }

  Board board;
};

// The list row (1-20) whose name cell is highlighted, or 0.
inline int CursorRow(const ScreenFrame& frame) {
  for (int row = 1; row <= 20; ++row) {
    if (frame.Attr(2, row) == 0x70) return row;
  }
  return 0;
}

// The padded name on a list row.
inline std::string NameOnRow(const ScreenFrame& frame, int row) { return frame.Text(2, row, 12); }

// The name under the cursor.
inline std::string CursorName(const ScreenFrame& frame) {
  int row = CursorRow(frame);
  return row ? NameOnRow(frame, row) : std::string();
}

}  // namespace qov::test
