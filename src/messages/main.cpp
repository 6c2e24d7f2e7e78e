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
#include "platform/batch_run.h"
#include "platform/console.h"
#include "platform/program_exit.h"
#include "platform/screen.h"
#include "platform/system.h"
#include "runtime/config.h"

namespace pf = qov::platform;
using namespace qov::messages;

namespace {

Settings ReadSettings(const Tool& tool) {
  std::optional<std::string> path = qov::runtime::FindConfigFile(kConfigName);
  if (!path)
    EndWithError(tool, std::string("Unable to find ") + kConfigName + " configuration file\r\n\r\n");
  std::optional<std::vector<std::string>> lines = ReadSettingLines(*path);
  std::optional<Settings> settings = lines ? ParseSettings(*lines) : std::nullopt;
  if (!settings) {
    ClearFullScreen();
    EndWithError(tool, std::string(kBanner) + "\r\nInvalid " + kConfigName + " format.\r\n\r\n");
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

void ReportPurge(Tool& tool, std::size_t area, const PurgeResult& result) {
  if (!result.indexFound || result.completed) return;
  std::size_t current = tool.currentArea;
  tool.currentArea = area;
  FailureNotice(tool, "Unable to purge this area. Press any key.",
                FailureDetail(tool, result.failedPath, result.failure, result.error));
  tool.currentArea = current;
}

// The areas whose purge has finished are reported; with all, every area
// under way is finished first.
void ReportPurges(Tool& tool, DatePurge& purge, bool all) {
  for (const auto& [area, result] : purge.Finished(all)) ReportPurge(tool, area, result);
}

void PurgeWithQuestion(Tool& tool, DatePurge& purge) {
  // The sysop at the keyboard learns how each area went before the next
  // question; a batch run asks on while the disk takes the earlier areas.
  ReportPurges(tool, purge, pf::InputIsTerminal());
  std::string text = tool.AreaPrefix() + " Kill all messages before " +
                     tool.commandLine.dateText + " Y/N: ";
  if (Ask(tool, text, 'Y') != BoxAnswer::Yes) return;
  if (std::optional<PurgeResult> result = purge.Start(tool.currentArea, tool.dirs))
    ReportPurge(tool, tool.currentArea, *result);
}

void VisitArea(Tool& tool) {
  SetDirectories(tool);
  BrowseArea(tool);
  LeaveArea(tool.browser.index, tool.dirs);
}

// The end of the run; a batch run in which a change could not be saved
// ends with exit code 1 (its failures are on standard error already).
[[noreturn]] void Finish(const Tool& tool) {
  ClearFullScreen();
  std::string text = std::string("Finished with ") + kBanner;
  pf::PutText(text);
  pf::ShowCursor(true);
  pf::EndScreen();
  pf::ConsoleWrite(text + "\r\n");
  pf::ExitProgram(tool.batch() && tool.failed ? pf::kExitFailed : pf::kExitDone);
}

}  // namespace

int main(int argc, char** argv) {
  pf::HandleStandardOptions(argc, argv, kProgramInfo);
  pf::StartConsole();
  pf::SetBreakPolicy(pf::BreakPolicy::Ignore);
  pf::UseLocalTerminal();
  pf::StartScreen();
  pf::SetProgramName("qovmess3");
  Tool tool;
  // The words are read first only to know whether this is a batch run; a
  // bad date is still reported after the start screen.
  tool.commandLine = ParseCommandLine(pf::CommandWords(argc, argv));
  tool.settings = ReadSettings(tool);
  ShowStartScreen();
  SetUpScreen(tool);
  pf::ShowCursor(false);

  if (tool.commandLine.dateError) EndWithError(tool, DateErrorText());
  ChooseAreas(tool);

  if (tool.commandLine.mode == RunMode::DatePurge) {
    DatePurge purge(tool.commandLine.purgeDate);
    for (tool.currentArea = 0; tool.currentArea < tool.areas.size(); ++tool.currentArea) {
      SetDirectories(tool);
      PurgeWithQuestion(tool, purge);
    }
    ReportPurges(tool, purge, true);
    tool.currentArea = 0;
    Finish(tool);
  }
  if (!tool.multiArea) {
    VisitArea(tool);
    Finish(tool);
  }
  for (;;) {
    VisitArea(tool);
    switch (ChooseNextArea(tool)) {
      case AreaChoice::Finish: Finish(tool);
      case AreaChoice::Chosen: ClearMessage(tool); break;
      case AreaChoice::Same: break;
    }
  }
}
