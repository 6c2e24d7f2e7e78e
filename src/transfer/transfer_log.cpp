/*
 * Builds the call log's line for one transfer and appends it to the log. The caller's and the
 * file's text goes through LogText before it joins the fixed wording.
 */
#include "transfer/transfer_log.h"

#include <cstdio>

#include "platform/files.h"

namespace qov::transfer {
namespace {

// Text of the caller's or a file's: control bytes as "?", ":" and "|" as
// ".", and "BAUD" written "Baud".
std::string LogText(std::string_view text) {
  std::string out;
  for (char c : text) {
    auto b = static_cast<unsigned char>(c);
    if (b < 32 || b == 127) c = '?';
    if (c == ':' || c == '|') c = '.';
    out += c;
  }
  // The replacement is as long as the match and no longer matches, so searching again from the
  // same place moves on: "9600 BAUD" becomes "9600 Baud".
  for (std::size_t at = out.find("BAUD"); at != std::string::npos; at = out.find("BAUD", at))
    out.replace(at + 1, 3, "aud");
  return out;
}

}  // namespace

std::string TransferLogLine(const platform::Date& date, const platform::TimeOfDay& time,
                            const TransferRecord& record) {
  char head[64];
  // The remainders keep the date and time fields short: 2026 is written 26.
  std::snprintf(head, sizeof head, "%02d-%02d-%02d %02d.%02d  Transfer node %d  ", date.day % 100,
                date.month % 100, date.year % 100, time.hour % 100, time.minute % 100, record.node);
  return head + LogText(record.direction) + "  " + LogText(record.file) + "  " +
         std::to_string(record.bytes) + " bytes  " + LogText(record.result) + "  by " +
         LogText(record.caller);
}

bool LogTransfer(std::string_view logDir, const TransferRecord& record) {
  std::string line = TransferLogLine(platform::Today(), platform::Now(), record) + "\r\n";
  // The name is joined on without a separator, so logDir must end in one.
  platform::File log = platform::OpenFile(std::string(logDir) + "HOST.LOG", platform::OpenMode::Append);
  return log && log.Write(line);
}

}  // namespace qov::transfer
