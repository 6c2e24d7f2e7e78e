// The events-of-the-day bulletin: today's date as text and the three
// sections (born, happened, reminders) under the template's headings or the
// fixed ones.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bulletins/dates_file.h"

namespace qov::bulletins {

// "January" .. "December" for 1..12.
std::string_view MonthName(int month);
// The dates file of a month: "DATES.Jan" .. "DATES.Dec".
std::string MonthDatesFile(int month);
// "1st January", "22nd March", "11th July".
std::string DateText(int day, int month);

// The headings of the three sections from the template's first three lines
// (a missing line is an empty heading), "%YEAR" and "%DATE" replaced.
std::vector<std::string> TemplateHeadings(std::string_view templateBytes,
                                          std::string_view year, std::string_view dateText);

// The bulletin's bytes. Without headings the fixed ones are used.
std::string RenderEvents(const EventLists& lists,
                         const std::optional<std::vector<std::string>>& headings,
                         std::string_view dateText);

}  // namespace qov::bulletins
