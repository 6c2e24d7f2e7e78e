// The date line parser and the event lists over arbitrary dates files: no
// list grows past its size, texts stay within their columns and the
// bulletin is always made.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "bulletins/dates_file.h"
#include "bulletins/events_bulletin.h"
#include "platform/text_lines.h"

using namespace qov::bulletins;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // The first two bytes pick the day.
  EventDay today{1990 + data[0] % 50, 1 + data[0] % 12, 1 + data[1] % 31, data[1] % 7};
  std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
  EventPicker picker(today);
  for (const std::string& line : qov::platform::SplitLines(bytes, kDateLineWidth)) {
    DateLine d = ParseDateLine(line);
    if (d.month.size() != 2 || d.day.size() != 2 || d.year.size() != 4) std::abort();
    if (d.text.size() > kDateLineWidth - 10) std::abort();
    RuleApplies(d, today, true);
    if (!picker.Take(line)) break;
  }
  const EventLists& lists = picker.lists();
  for (const auto* list : {&lists.born, &lists.happened, &lists.reminders}) {
    if (list->size() > kEventListSize) std::abort();
  }
  std::string text = DateText(today.day, today.month);
  std::string out = RenderEvents(lists, std::nullopt, text);
  if (out.size() < 2 || out.substr(out.size() - 2) != "\r\n") std::abort();
  return 0;
}
