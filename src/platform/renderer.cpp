#include "platform/renderer.h"

namespace qov::platform {

std::string RenderFrame(const ScreenImage*, const ScreenImage&, const RenderTarget&) { return {}; }
std::string EnterFullScreen() { return {}; }
const char* LeaveFullScreen() { return ""; }
std::string TooSmallNotice(int, int) { return {}; }
std::string AttributeSgr(unsigned char) { return {}; }
bool TerminalWantsUtf8() { return true; }

}  // namespace qov::platform
