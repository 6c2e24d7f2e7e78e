// The state of one run of the message tool: settings, the area table, the
// current area's directories, the browser windows and the browser's view of
// the current message. Every part of the tool works on one Tool.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "messages/area_files.h"
#include "messages/command_line.h"
#include "messages/header_record.h"
#include "messages/message_areas.h"
#include "messages/message_index.h"
#include "messages/settings.h"
#include "platform/screen.h"

namespace qov::messages {

inline constexpr const char* kBanner = "QOVMESS3 V3.56";

enum class Filter { None, From, To, Subject };
enum class Direction { Forward, Backward };

struct BrowserWindows {
  platform::WindowId header = 0;  // rows 0-4
  platform::WindowId text = 0;    // rows 5-21
  platform::WindowId menu = 0;    // rows 22-24
  platform::WindowId popup = 0;   // the pop-up box, rows 10-12
};

// The browser's view of the current area and message.
struct BrowserState {
  MessageIndex index;
  HeaderRecord current;         // the copy being shown and changed
  HeaderRecord read;            // the record as it was when current was read
  std::uint32_t number = 0;     // message number, from 1
  std::uint64_t offset = 0;     // of its record in the index
  Direction direction = Direction::Forward;
  bool changed = false;         // the copy differs from the record on disk
  Filter filter = Filter::None;
  std::array<std::string, 3> filterText;  // from, to, subject; kept for the run
  bool privateAllowed = true;
  bool shownInArea = false;
  bool showAgain = false;       // the next forward step shows this message once more

  // A record read from the index (or just written) becomes the copy shown.
  void Take(const HeaderRecord& h) {
    current = h;
    read = h;
    changed = false;
  }
};

struct Tool {
  Settings settings;
  CommandLine commandLine;
  bool multiArea = false;  // an area list was read
  // In single-area mode one area stands for the whole base.
  std::vector<MessageArea> areas;
  std::size_t currentArea = 0;
  AreaDirectories dirs;
  BrowserWindows windows;
  BrowserState browser;
  std::uint32_t shownInRun = 0;  // messages shown so far in the run
  bool failed = false;           // a change could not be saved


  MessageArea& area() { return areas[currentArea]; }
  const MessageArea& area() const { return areas[currentArea]; }
  bool newMail() const { return !areas[currentArea].selected; }
  bool purgeConfirm() const { return commandLine.mode == RunMode::PurgeConfirm; }
  // The purges run from batch files and cron: their exit status tells
  // whether the job was done.
  bool batch() const {
    return commandLine.mode == RunMode::PurgeConfirm || commandLine.mode == RunMode::DatePurge;
  }
  // " (Area n):" in multi-area mode, else nothing.
  std::string AreaPrefix() const {
    return multiArea ? " (Area " + std::to_string(currentArea + 1) + "):" : std::string();
  }
};

}  // namespace qov::messages
