// Window operations and writes at arbitrary places and sizes, always in the
// newest window: the cursor stays on the screen, and closing the windows in
// turn gives back exactly the screen they were opened over.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/screen.h"

namespace pf = qov::platform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The screen outlives one call, so windows left by an earlier input would otherwise show up in
  // the base picture.
  pf::ResetScreen();
  pf::PutTextAt(0, 0, std::string(reinterpret_cast<const char*>(data), std::min<size_t>(size, 80)), 0x1E);
  const pf::ScreenImage base = pf::Snapshot();
  std::vector<pf::WindowId> open;
  std::size_t i = 0;
  // Once the input runs out this gives 0, so a last operation cut short still gets all its
  // arguments.
  auto next = [&]() -> int { return i < size ? data[i++] : 0; };
  while (i < size) {
    int op = next() % 12;
    // Each argument runs from -20 to 235, which reaches past every edge of the screen.
    int a = next() - 20, b = next() - 20, c = next() - 20, d = next() - 20;
    // With no window open, any operation becomes an opening. A write on the bare screen would
    // change the base cells and break the comparison at the end.
    if (op == 0 || open.empty()) {
      pf::WindowSpec spec;
      // c and d may be negative, so the right edge can lie left of the left one: a = 10 and c =
      // -10 give right = 0.
      spec.left = a, spec.top = b, spec.right = a + c, spec.bottom = b + d;
      spec.framed = c & 1;
      // The mask keeps the length in 0 to 127 even for a negative d: -20 & 127 is 108.
      spec.title = std::string(static_cast<std::size_t>(d & 127), 'T');
      spec.titlePlace = (d & 128) ? pf::TitlePlace::Bottom : pf::TitlePlace::Top;
      pf::WindowId w = pf::DefineWindow(spec);
      pf::OpenWindow(w);
      open.push_back(w);
      continue;
    }
    const pf::WindowId top = open.back();
    switch (op) {
      case 1:
        pf::CloseWindow(top);
        open.pop_back();
        break;
      case 2: pf::PutTextAt(a, b, std::string(static_cast<std::size_t>(c & 255), 'x'), 7); break;
      case 3: pf::PutCharAt(a, b, static_cast<unsigned char>(c), static_cast<unsigned char>(d)); break;
      case 4: pf::GotoXY(a, b); pf::ClearToEndOfLine(); break;
      case 5: pf::ScrollUp(a); break;
      case 6: pf::ClearWindow(); break;
      case 7: pf::HideWindow(top); break;
      case 8: pf::ShowWindow(top); break;
      case 9: pf::SetWindowTitle(top, std::string(static_cast<std::size_t>(b & 127), 'n'), pf::TitlePlace::Top); break;
      case 10: pf::PutText(std::string(static_cast<std::size_t>(a & 127), 'p')); break;
      case 11: pf::MoveWindow(top, a, b, a + c, b + d); break;
    }
    if (pf::CurrentWindow() != (open.empty() ? pf::kFullScreen : open.back())) std::abort();
    pf::ScreenImage s = pf::Snapshot();
    if (s.cursorColumn < 0 || s.cursorColumn >= pf::kScreenColumns || s.cursorRow < 0 ||
        s.cursorRow >= pf::kScreenRows) {
      std::abort();
    }
  }
  // Windows close newest first, the reverse of their opening, so each uncovers what it was opened
  // over.
  while (!open.empty()) {
    pf::CloseWindow(open.back());
    open.pop_back();
  }
  if (pf::Snapshot().cells != base.cells) std::abort();
  return 0;
}
