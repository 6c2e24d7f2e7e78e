// The one command-line argument of the message tool: "/A", "/K" or "/D"
// with a date, or a start area number.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qov::messages {

enum class RunMode {
  NewMail,       // only unreceived mail to the sysop
  AllMessages,   // every message of every area
  PurgeConfirm,  // "/K": offer old, received, private messages for killing
  DatePurge,     // "/D": thin out every area by date
};

struct CommandLine {
  RunMode mode = RunMode::NewMail;
  std::uint32_t purgeDate = 0;  // PackedDate
  std::string dateText;         // the date as typed, after "/D" or "/K"
  int startArea = 0;            // 1-based; 0: none named
  bool dateError = false;
};

// A "dd/mm/yy" date ("/", "-" or ":" between the parts, at most two digits
// each) as a PackedDate of the 1900s; empty when a part is missing, not a
// number or out of range.
std::optional<std::uint32_t> ParsePurgeDate(std::string_view text);

// Reads the argument words; only a single word is looked at.
CommandLine ParseCommandLine(const std::vector<std::string>& words);

// The text shown when the date cannot be read.
std::string DateErrorText();

}  // namespace qov::messages
