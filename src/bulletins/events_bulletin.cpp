/*
 * Builds the text of the day's events bulletin. RenderEvents walks the born, happened and reminder
 * lists in that fixed order, skips the empty ones and puts each heading above the lines Items
 * makes. Dated sections pass through DatedItem for their year prefix, reminders go out as bare
 * text. TemplateHeadings yields the three headings that RenderEvents indexes by section number, so
 * a vector passed in from elsewhere must hold three as well.
 */
#include "bulletins/events_bulletin.h"

#include <array>

#include "bulletins/bulletin_text.h"
#include "platform/text_lines.h"

namespace qov::bulletins {
namespace {

constexpr std::array<std::string_view, 12> kMonths{
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};
constexpr std::size_t kHeadingWidth = 513;
const std::string kCrLf = "\r\n";

// A born or happened item: the year in front, or an indent for a
// continuation line.
std::string DatedItem(const EventItem& item) {
  std::string out;
  if (item.rule == 'C') {
    out = std::string(10, ' ');
  } else if (item.year == "    ") {
    out = "In ???? - ";
  } else {
    std::string year(TrimBlanks(item.year));
    // Right-aligns short years: "  66" is trimmed to "66", then padded to give "In   66 - ".
    if (year.size() < 4) year.insert(0, 4 - year.size(), ' ');
    out = "In " + year + " - ";
  }
  return out + item.text + kCrLf;
}

std::string Items(const std::vector<EventItem>& list, bool dated) {
  std::string out;
  for (const EventItem& item : list) out += dated ? DatedItem(item) : item.text + kCrLf;
  return out;
}

}  // namespace

std::string_view MonthName(int month) {
  // An empty view outside 1..12 keeps the index in bounds; DateText(1, 13) then gives "1st ".
  return month >= 1 && month <= 12 ? kMonths[month - 1] : std::string_view();
}

std::string MonthDatesFile(int month) {
  return "DATES." + std::string(MonthName(month).substr(0, 3));
}

std::string DateText(int day, int month) {
  int last = day % 10;
  // The tens digit decides first, so 11, 12 and 13 take "th" while 21 has tens digit 2 and gets
  // "st".
  const char* suffix = (day / 10) % 10 == 1 ? "th "
                       : last == 1          ? "st "
                       : last == 2          ? "nd "
                       : last == 3          ? "rd "
                                            : "th ";
  return std::to_string(day) + suffix + std::string(MonthName(month));
}

std::vector<std::string> TemplateHeadings(std::string_view templateBytes,
                                          std::string_view year, std::string_view dateText) {
  const std::array<Macro, 2> macros{{{"%YEAR", year}, {"%DATE", dateText}}};
  std::vector<std::string> lines = platform::SplitLines(templateBytes, kHeadingWidth);
  // Drops further lines and fills up missing ones with empty strings.
  lines.resize(3);
  for (std::string& line : lines) line = ReplaceMacros(line, macros, MacroReach::Every);
  return lines;
}

std::string RenderEvents(const EventLists& lists,
                         const std::optional<std::vector<std::string>>& headings,
                         std::string_view dateText) {
  const std::array<const std::vector<EventItem>*, 3> sections{&lists.born, &lists.happened,
                                                              &lists.reminders};
  std::string out;
  if (headings) {
    for (std::size_t s = 0; s < sections.size(); ++s) {
      if (sections[s]->empty()) continue;
      // Depends on the section's place, not on earlier output: a bulletin with reminders alone
      // still opens with an empty line.
      if (s > 0) out += kCrLf;
      out += (*headings)[s] + kCrLf + kCrLf + Items(*sections[s], s < 2);
    }
  } else {
    const std::array<std::string, 3> fixed{
        "The following people were born on " + std::string(dateText),
        "Other things which happened on this date were", "Don't forget"};
    out += kCrLf;
    for (std::size_t s = 0; s < sections.size(); ++s) {
      if (sections[s]->empty()) continue;
      // Here the empty line follows each section instead of preceding it.
      out += fixed[s] + kCrLf + kCrLf + Items(*sections[s], s < 2) + kCrLf;
    }
  }
  if (lists.born.empty() && lists.happened.empty() && lists.reminders.empty()) {
    out += " No Special events known for Today!";
  }
  out += kCrLf;
  return out;
}

}  // namespace qov::bulletins
