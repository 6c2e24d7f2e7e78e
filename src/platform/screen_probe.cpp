// A small program on the local screen for the terminal tests: a framed main
// window with a title, a status window sharing its bottom border, and a
// pop-up box over them; each key moves one step on, the last one ends it.
// A program named on the command line runs after the first key, as a tool
// runs an external editor.
#include "platform/console.h"
#include "platform/process.h"
#include "platform/program_exit.h"
#include "platform/screen.h"

namespace pf = qov::platform;

int main(int argc, char** argv) {
  pf::StartConsole();
  pf::SetBreakPolicy(pf::BreakPolicy::Exit);
  pf::StartScreen();
  const unsigned char frame = pf::Attribute(pf::kWhite, pf::kBlue);

  pf::WindowSpec main;
  main.right = 79, main.bottom = 21;
  main.framed = true;
  main.frameAttr = frame;
  main.title = "\x10 Screen Probe \x11";
  pf::OpenWindow(pf::DefineWindow(main));
  pf::PutTextAt(1, 0, "Yellow text", pf::Attribute(pf::kYellow, pf::kBlack));
  pf::PutTextAt(1, 1, "Pictures: [\x01\x1b\x07\x0d\x7f]", pf::kGreyOnBlack);
  pf::PutTextAt(1, 2, "Blinking", pf::Attribute(pf::kLightRed, pf::kBlack, true));

  pf::WindowSpec status;
  status.top = 21, status.right = 79, status.bottom = 24;
  status.textAttr = pf::Attribute(pf::kLightGrey, pf::kBlue);
  status.framed = true;
  status.frame.topLeft = 204;
  status.frame.topRight = 185;
  status.frameAttr = frame;
  status.title = "\x10 Any key goes on \x11";
  status.titlePlace = pf::TitlePlace::Bottom;
  pf::OpenWindow(pf::DefineWindow(status));
  pf::PutText(" Step one");
  pf::ReadKey(true);
  if (argc > 1) {
    pf::RunProgram(argv[1], {});
    pf::PutText(", back");
    pf::ReadKey(true);
  }

  pf::WindowSpec box;
  box.left = 13, box.top = 10, box.right = 66, box.bottom = 12;
  box.textAttr = box.frameAttr = pf::Attribute(pf::kLightGrey, pf::kBlue);
  box.framed = true;
  box.frame = pf::kSingleDoubleFrame;
  pf::WindowId popup = pf::DefineWindow(box);
  pf::OpenWindow(popup);
  pf::PutText("Press any key.");
  pf::SetCursorShape(pf::CursorShape::Tall);
  pf::ReadKey(true);
  pf::CloseWindow(popup);
  pf::ShowCursor(false);
  pf::ReadKey(true);
  pf::ExitProgram(0);
}
