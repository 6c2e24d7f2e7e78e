// The templates of both bulletins over arbitrary bytes: the last-caller
// template with its counter line, and the events headings. A counter line
// as written always reads back as the same call, and no "%YEAR" or "%DATE"
// is left in a heading.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "bulletins/bulletin_text.h"
#include "bulletins/events_bulletin.h"
#include "bulletins/host_log.h"
#include "bulletins/last_call_template.h"

using namespace qov::bulletins;

namespace {

bool HasMacro(const std::string& text, std::string_view macro) {
  std::string upper = UpperAscii(text);
  return upper.find(macro) != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // Up to the first NUL: a log-on line for the call; after it: the template.
  std::size_t nul = bytes.find('\0');
  std::string logon(bytes.substr(0, nul));
  std::string_view tmplBytes = nul == std::string_view::npos ? bytes : bytes.substr(nul + 1);
  logon.insert(0, "  ");
  LastCall call = ReadLogonLine(logon, 2);
  call.minutes = static_cast<int>(size % 6000);

  LastCallTemplate tmpl = ParseTemplate(tmplBytes);
  if (tmpl.lines.size() > kTemplateLines) std::abort();
  for (const std::string& line : tmpl.lines) {
    if (line.size() > kTemplateWidth) std::abort();
  }
  if (tmpl.counter && tmpl.counter->offset >= tmplBytes.size()) std::abort();
  std::optional<std::uint64_t> number;
  if (tmpl.counter) {
    SameCall(*tmpl.counter, call);
    number = NextCallerNumber(tmpl.counter->number);
  }
  RenderTemplate(tmpl, call, number);

  std::string counterLine = CounterLineText(number.value_or(1), call);
  // A number of seven digits or more fills its field, so a first name that
  // begins with a digit would run into it; names begin with letters.
  bool complete = !call.first.empty() && !call.last.empty() && !call.time.empty() &&
                  !(call.first[0] >= '0' && call.first[0] <= '9');
  CounterLine readBack = ParseCounterLine(counterLine.substr(0, counterLine.size() - 2), 0);
  if (complete && !SameCall(readBack, call)) std::abort();

  for (const std::string& heading : TemplateHeadings(tmplBytes, "1991", "2nd May")) {
    if (HasMacro(heading, "%YEAR") || HasMacro(heading, "%DATE")) std::abort();
  }
  return 0;
}
