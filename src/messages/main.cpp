// QOVMESS3: the sysop's message base tool. Start-up, the run over the areas
// and the end of the run.
#include <optional>
#include <string>

#include "messages/area_files.h"
#include "messages/browser.h"
#include "messages/browser_screen.h"
#include "messages/command_line.h"
#include "messages/message_areas.h"
#include "messages/program_info.h"
#include "messages/purge.h"
#include "messages/settings.h"
#include "messages/tool_state.h"
#include "messages/validation.h"
#include "platform/console.h"
#include "platform/program_exit.h"
#include "platform/screen.h"
#include "platform/system.h"
#include "runtime/config.h"

namespace pf = qov::platform;
using namespace qov::messages;

namespace {

Settings ReadSettings() {
  std::optional<std::string> path = qov::runtime::FindConfigFile(kConfigName);
  if (!path) EndWithText(std::string("Unable to find ") + kConfigName + " configuration file\r\n\r\n");
  std::optional<std::vector<std::string>> lines = ReadSettingLines(*path);
  std::optional<Settings> settings = lines ? ParseSettings(*lines) : std::nullopt;
  if (!settings) {
    ClearFullScreen();
    EndWithText(std::string(kBanner) + "\r\nInvalid " + kConfigName + " format.\r\n\r\n");
  }
  return *settings;
}

void ShowStartScreen() {
  ClearFullScreen();
  pf::PutText(kBanner);
  pf::GotoXY(0, 2);
  pf::PutText(" Please wait ..");
  pf::GotoXY(0, 3);
  pf::Refresh();
  // The pause lets the sysop read the banner; a batch run has nobody to read it.
  if (pf::ScreenOnTerminal()) pf::SleepMs(500);
}

// The area table: the area list in multi-area mode, else one area for the
// whole base.
void ChooseAreas(Tool& tool) {
  bool all = tool.commandLine.mode == RunMode::AllMessages ||
             tool.commandLine.mode == RunMode::PurgeConfirm;
  if (tool.settings.multiArea) {
    if (std::optional<AreaList> list = ReadMessageAreas(tool.settings.hostMain, all)) {
      tool.multiArea = true;
      tool.areas = std::move(list->areas);
      tool.currentArea = list->startArea;
      if (int n = tool.commandLine.startArea; n > 0) {
        std::size_t count = tool.areas.size();
        tool.currentArea = static_cast<std::size_t>(n) > count ? count - 1 : static_cast<std::size_t>(n - 1);
        tool.area().selected = true;
      }
      return;
    }
  }
  MessageArea whole;
  whole.selected = all;
  tool.areas = {whole};
  tool.currentArea = 0;
}

void SetDirectories(Tool& tool) {
  if (tool.multiArea) {
    tool.dirs = {tool.area().path, tool.area().path};
  } else {
    // Without an area list the texts are in the message directory, or
    // beside the index when that is not set.
    std::string texts = tool.settings.hostMess.empty() ? tool.settings.hostMain : tool.settings.hostMess;
    tool.dirs = {tool.settings.hostMain, texts};
  }
}

void PurgeWithQuestion(Tool& tool) {
  std::string text = tool.AreaPrefix() + " Kill all messages before " +
                     tool.commandLine.dateText + " Y/N: ";
  if (Ask(tool, text, 'Y') != BoxAnswer::Yes) return;
  PurgeArea(tool.dirs, tool.commandLine.purgeDate);
}

void VisitArea(Tool& tool) {
  SetDirectories(tool);
  BrowseArea(tool);
  LeaveArea(tool.browser.index, tool.dirs);
}

[[noreturn]] void Finish() {
  ClearFullScreen();
  std::string text = std::string("Finished with ") + kBanner;
  pf::PutText(text);
  pf::ShowCursor(true);
  EndWithText(text + "\r\n");
}

}  // namespace

int main(int argc, char** argv) {
  pf::HandleStandardOptions(argc, argv, kProgramInfo);
  pf::SetBreakPolicy(pf::BreakPolicy::Ignore);
  pf::UseLocalTerminal();
  pf::StartScreen();
  Tool tool;
  tool.settings = ReadSettings();
  ShowStartScreen();
  SetUpScreen(tool);
  pf::ShowCursor(false);

  tool.commandLine = ParseCommandLine(pf::CommandWords(argc, argv));
  if (tool.commandLine.dateError) EndWithText(DateErrorText());
  ChooseAreas(tool);

  if (tool.commandLine.mode == RunMode::DatePurge) {
    for (tool.currentArea = 0; tool.currentArea < tool.areas.size(); ++tool.currentArea) {
      SetDirectories(tool);
      PurgeWithQuestion(tool);
    }
    tool.currentArea = 0;
    Finish();
  }
  if (!tool.multiArea) {
    VisitArea(tool);
    Finish();
  }
  for (;;) {
    VisitArea(tool);
    switch (ChooseNextArea(tool)) {
      case AreaChoice::Finish: Finish();
      case AreaChoice::Chosen: ClearMessage(tool); break;
      case AreaChoice::Same: break;
    }
  }
}
