// A message base in a temporary board for QOVMESS3's program tests: the
// configuration, headers written byte by byte, and a run that reads back
// every screen frame the sysop saw.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "harness/board.h"
#include "harness/screen_dump.h"
#include "harness/user_file.h"

namespace qov::test {

// One index header, as the host writes it.
struct Msg {
  std::uint16_t text = 1;
  std::uint16_t thread = 0;  // 0: the message's own text number
  std::uint32_t date = 900101;
  std::uint32_t time = 0;
  std::string from = "FRED BLOGGS";
  std::string to = "ALL";
  std::string subject = "Hello";
  bool priv = false;
  bool received = false;
  bool starts = true;
  std::string reserved = std::string(4, '\0');

  std::string Bytes() const {
    std::string b(142, '\0');
    auto u16 = [&](std::size_t at, std::uint32_t v) {
      b[at] = static_cast<char>(v & 0xFF);
      b[at + 1] = static_cast<char>(v >> 8 & 0xFF);
    };
    auto u32 = [&](std::size_t at, std::uint32_t v) {
      u16(at, v & 0xFFFF);
      u16(at + 2, v >> 16);
    };
    u16(0, text);
    u16(2, thread ? thread : text);
    u32(4, date);
    u32(8, time);
    b.replace(12, std::min<std::size_t>(from.size(), 41), from.substr(0, 41));
    b.replace(53, std::min<std::size_t>(to.size(), 41), to.substr(0, 41));
    b.replace(94, std::min<std::size_t>(subject.size(), 41), subject.substr(0, 41));
    b[135] = priv, b[136] = received, b[137] = starts;
    b.replace(138, 4, reserved.substr(0, 4));
    return b;
  }

  static Msg Parse(const std::string& b) {
    auto u16 = [&](std::size_t at) {
      return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                        static_cast<unsigned char>(b[at + 1]) << 8);
    };
    auto text = [&](std::size_t at) {
      std::string t = b.substr(at, 41);
      return t.substr(0, t.find('\0'));
    };
    Msg m;
    m.text = u16(0);
    m.thread = u16(2);
    m.date = u16(4) | static_cast<std::uint32_t>(u16(6)) << 16;
    m.time = u16(8) | static_cast<std::uint32_t>(u16(10)) << 16;
    m.from = text(12), m.to = text(53), m.subject = text(94);
    m.priv = b[135], m.received = b[136], m.starts = b[137];
    m.reserved = b.substr(138, 4);
    return m;
  }
};

inline std::string IndexBytes(const std::vector<Msg>& msgs) {
  std::string out;
  for (const Msg& m : msgs) out += m.Bytes();
  return out;
}

// One 73-byte user record.
inline std::string UserBytes(const std::string& name, int level) {
  return UserBytes(User{.name = name, .password = "PASS", .level = level, .ansi = false, .lastCall = 0});
}

// A notice as the pop-up box shows it: centred in its 52 columns.
inline std::string Centred(const std::string& text) {
  return std::string((53 - text.size()) / 2, ' ') + text;
}

class MessTest : public ::testing::Test {
 protected:
  // Single-area mode: the index in the board, texts in MSG/.
  void SingleArea(const std::string& extra = "") {
    board.MakeDir("MSG");
    board.WriteBytes("QOVMESS3.CNF", "HOSTMAIN: " + board.dir() + "\r\nHOSTMESS: " +
                                         board.Path("MSG") + "\r\nSYSOP: JOHN SMITH\r\n" +
                                         "VERSION: 3.1\r\n" + extra);
    textDir = "MSG/";
    indexDir = "";
  }
  // Multi-area mode with the given area lines (directories relative to the
  // board, made here).
  void MultiArea(const std::vector<std::string>& areaLines, const std::string& extra = "") {
    std::string list;
    for (const std::string& line : areaLines) {
      std::string dir = line.substr(0, line.find(';'));
      board.MakeDir(dir);
      list += board.Path(dir) + line.substr(dir.size()) + "\r\n";
    }
    board.WriteBytes("MESSAGES.HST", list);
    board.WriteBytes("QOVMESS3.CNF", "HOSTMAIN: " + board.dir() + "\r\nSYSOP: JOHN SMITH\r\n" +
                                         "VERSION: KM3\r\n" + extra);
  }
  // An editor that logs the text it was given and adds a line to it.
  std::string EditorLine() {
    board.WriteScript("edit.sh",
                      "cat \"$1\" > \"$(dirname \"$0\")/seen.txt\"\n"
                      "printf 'edited\\r\\n' >> \"$1\"\n");
    return "EDITOR: " + board.Path("edit.sh") + "\r\n";
  }
  void Index(const std::string& dir, const std::vector<Msg>& msgs) {
    board.WriteBytes(dir + "MESSAGE.IDX", IndexBytes(msgs));
  }
  std::vector<Msg> ReadIndex(const std::string& dir = "") {
    std::string bytes = board.Read(dir + "MESSAGE.IDX");
    std::vector<Msg> out;
    for (std::size_t at = 0; at + 142 <= bytes.size(); at += 142)
      out.push_back(Msg::Parse(bytes.substr(at, 142)));
    return out;
  }
  void Users(const std::vector<std::pair<std::string, int>>& users) {
    std::string bytes;
    for (const auto& [name, level] : users) bytes += UserBytes(name, level);
    board.WriteBytes("USER.HST", bytes);
  }

  // Runs the tool with keys on standard input; frames holds what was drawn.
  RunResult Mess(std::vector<std::string> args, const std::string& keys, int exitCode = 0) {
    return MessUnder("", std::move(args), keys, exitCode);
  }
  // The same behind a shell line that ends by running the tool: "exec" with
  // a limit set before it, or a program that runs it.
  RunResult MessUnder(const std::string& launch, std::vector<std::string> args,
                      const std::string& keys, int exitCode = 0) {
    board.WriteBytes("dump.txt", "");
    RunSpec run;
    run.program = "qovmess3";
    run.args = std::move(args);
    if (!launch.empty()) {
      run.args.insert(run.args.begin(), {"-c", launch + " \"$0\" \"$@\"", BinPath("qovmess3")});
      run.program = "/bin/sh";
    }
    run.input = keys;
    run.env = {{"QOV_SCREEN_DUMP", board.Path("dump.txt")}, {"PATH", "/usr/bin:/bin"}};
    run.env.insert(run.env.end(), extraEnv.begin(), extraEnv.end());
    run.fakeTime = "2026-05-31 12:00:00";
    RunResult r = board.Run(run);
    EXPECT_EQ(r.exitCode, exitCode);
    EXPECT_FALSE(r.timedOut);
    frames = ReadScreenDump(board.Path("dump.txt"));
    return r;
  }
  // Set for every run besides the tool's own (QOV_NODE: a caller's line).
  std::vector<std::pair<std::string, std::string>> extraEnv;
  // A disk that is full beyond 100 KB: a file size limit (well above the
  // screen dump's size).
  static constexpr const char* kFullDisk = "trap '' XFSZ; ulimit -f 200; exec";
  // Files whose modes refuse writing stay unwritten: root runs without its
  // override of file modes.
  static constexpr const char* kNoOverride =
      "[ \"$(id -u)\" != 0 ] || exec setpriv --bounding-set=-dac_override,-dac_read_search --"
      " \"$0\" \"$@\"; exec";

  // The first frame that shows the text, from a given frame on.
  const ScreenFrame* Find(const std::string& text, std::size_t from = 0) const {
    for (std::size_t i = from; i < frames.size(); ++i)
      if (frames[i].Contains(text)) return &frames[i];
    return nullptr;
  }
  static bool PopupOpen(const ScreenFrame& f) {
    return static_cast<unsigned char>(f.rows[10][13]) == 213;
  }
  // Row 0 of every view of a message: a frame without the pop-up box,
  // counted again after a box closed or when the row changed.
  std::vector<std::string> MessageRows() const {
    std::vector<std::string> rows;
    bool popupBefore = true;
    for (const ScreenFrame& f : frames) {
      bool popup = PopupOpen(f);
      std::string r = f.Row(0);
      if (!popup && r.rfind(" Message: ", 0) == 0 &&
          (popupBefore || rows.empty() || rows.back() != r))
        rows.push_back(r);
      popupBefore = popup;
    }
    return rows;
  }
  // The message numbers of those views.
  std::vector<int> Shown() const {
    std::vector<int> numbers;
    for (const std::string& r : MessageRows()) numbers.push_back(std::stoi(r.substr(10, 4)));
    return numbers;
  }
  // The area numbers of those views (multi-area mode).
  std::vector<int> ShownAreas() const {
    std::vector<int> areas;
    for (const std::string& r : MessageRows()) {
      std::size_t at = r.find("(Area ");
      areas.push_back(at == std::string::npos ? 0 : std::stoi(r.substr(at + 6)));
    }
    return areas;
  }
  // The text of the pop-up box in a frame.
  static std::string Popup(const ScreenFrame& f) {
    std::string t = f.Text(14, 11, 52);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
  }
  // Every pop-up text shown, in order, without repeating the one before.
  std::vector<std::string> Popups() const {
    std::vector<std::string> out;
    bool before = false;
    for (const ScreenFrame& f : frames) {
      bool popup = PopupOpen(f);
      if (popup && (!before || out.back() != Popup(f))) out.push_back(Popup(f));
      before = popup;
    }
    return out;
  }
  bool SawPopup(const std::string& text) const {
    for (const std::string& p : Popups())
      if (p == text) return true;
    return false;
  }

  Board board;
  std::string textDir = "";
  std::string indexDir = "";
  std::vector<ScreenFrame> frames;
};

}  // namespace qov::test
