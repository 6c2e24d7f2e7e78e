/*
 * Turns the single argument word into a CommandLine by its first characters: a slash and a letter
 * pick the run mode, a leading digit the start area, and anything else leaves the defaults. What
 * follows /K or /D goes through ParsePurgeDate. A date it refuses sets dateError but keeps the
 * purge mode, so the flag has to be tested before purgeDate is used.
 */
#include "messages/command_line.h"

#include "platform/decimal.h"

namespace qov::messages {
namespace {

namespace pf = qov::platform;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsDateSeparator(char c) { return c == '/' || c == '-' || c == ':'; }
constexpr int kCenturyPivot = 80;

}  // namespace

std::optional<std::uint32_t> ParsePurgeDate(std::string_view text) {
  int parts[3];
  std::size_t i = 0;
  for (int p = 0; p < 3; ++p) {
    if (p > 0) {
      if (i >= text.size() || !IsDateSeparator(text[i])) return std::nullopt;
      ++i;
    }
    pf::LeadingDecimal part = pf::ReadLeadingDecimal(text.substr(i), 2);
    if (part.digits == 0) return std::nullopt;
    i += part.digits;
    parts[p] = static_cast<int>(part.value);
  }
  if (i != text.size()) return std::nullopt;
  int day = parts[0], month = parts[1], year = parts[2];
  if (day > 31 || month > 12) return std::nullopt;
  // Two-digit years 80-99 are 1980-1999 and 00-79 are 2000-2079, so a purge
  // typed today reaches the messages of today (stored as year - 1900).
  if (year < kCenturyPivot) year += 100;
  // Later dates give larger numbers: 21/04/89 becomes 890421 and 01/01/25, with year 125, becomes
  // 1250101.
  return static_cast<std::uint32_t>(year * 10000 + month * 100 + day);
}

CommandLine ParseCommandLine(const std::vector<std::string>& words) {
  CommandLine cl;
  if (words.size() != 1) return cl;
  const std::string& w = words[0];
  if (w.size() >= 2 && w[0] == '/') {
    // Clearing bit 0x20 makes a lower-case letter upper case, so "/d" works like "/D".
    char letter = static_cast<char>(w[1] & ~0x20);
    if (letter == 'A') {
      cl.mode = RunMode::AllMessages;
    } else if (letter == 'K' || letter == 'D') {
      cl.mode = letter == 'K' ? RunMode::PurgeConfirm : RunMode::DatePurge;
      cl.dateText = w.substr(2);
      std::optional<std::uint32_t> date = ParsePurgeDate(cl.dateText);
      if (date)
        cl.purgeDate = *date;
      else
        cl.dateError = true;
    }
  } else if (!w.empty() && IsDigit(w[0])) {
    auto n = static_cast<int>(pf::ReadLeadingDecimal(w, 3).value);
    // A typed 0 becomes area 1, because 0 in startArea means that none was named.
    cl.startArea = n < 1 ? 1 : n;
  }
  return cl;
}

std::string DateErrorText() {
  return "\r\nInvalid date specified. Date should be in format dd/mm/yy\r\n\r\n"
         "Use  /D21/04/89  or /K21-04-89  for example.\r\n";
}

}  // namespace qov::messages
