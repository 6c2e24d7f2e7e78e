// TypeLine on arbitrary coded text: no key is waited for, no time slept,
// the attribute always follows its colour fields and the column stays on
// the screen.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "typer/typer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::size_t written = 0;
  qov::typer::TyperIo io;
  io.write = [&written](std::string_view bytes) { written += bytes.size(); };
  io.readKey = [] { return 13; };
  io.sleepMs = [](int ms) {
    if (ms < 0 || ms > 990) std::abort();
  };
  io.beforeWait = [] {};
  io.checkBreak = [] {};
  qov::typer::Typer typer(data[0] & 1, io, data[0] & 2);
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  // Several lines, so the colour state carries over from one to the next.
  while (!text.empty()) {
    std::size_t cut = text.find('\n');
    std::string_view line = text.substr(0, cut);
    if (!typer.TypeLine(line)) break;
    if (typer.teletype().column() < 0 || typer.teletype().column() >= 80) std::abort();
    if ((data[0] & 1) && typer.textAttribute() != 7) std::abort();
    text = cut == std::string_view::npos ? std::string_view() : text.substr(cut + 1);
  }
  return 0;
}
