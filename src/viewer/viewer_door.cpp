/*
 * Runs the viewer door from its argument words to the caller's Q. RunViewer reads the start
 * values, then either hands over to the convert mode or fills a Viewer, which StartUp and
 * CommandLoop share. StartUp loads the configuration and shows banner and intro; CommandLoop draws
 * the list and sends S, A and ! to SearchCommand, which searches one entry into the scratch
 * results file. The order matters, as the loop relies on the prompts and entries that StartUp
 * loaded.
 */
#include "viewer/viewer_door.h"

#include <optional>

#include "finder/mailbag.h"
#include "runtime/search_text.h"
#include "platform/files.h"
#include "platform/program_exit.h"
#include "runtime/caller_input.h"
#include "runtime/colour_output.h"
#include "runtime/config.h"
#include "runtime/door_drop_file.h"
#include "runtime/door_startup.h"
#include "runtime/scratch_directory.h"
#include "runtime/system_error.h"
#include "viewer/convert_mode.h"
#include "viewer/list_screen.h"
#include "viewer/search_list.h"
#include "viewer/viewer_config.h"

namespace qov::viewer {
namespace {

constexpr const char* kProgramName = "QOVVIEW3";
constexpr const char* kVersion = "v3.55";

// The state of one run, shared by reference between the steps; the finish callback of ShowOptions
// holds its address, so a Viewer must not move while such options are in use.
struct Viewer {
  runtime::CallerInfo caller;
  runtime::DoorStartValues start;  // the command line and the drop file it names
  ViewerConfig config;
  runtime::ScratchDirectory scratch{"VIEW3$$$", "QOVVIEW3.$$$"};
  unsigned lastEntry = 0;  // the entry searched last, 0 before any search

  // Every file the viewer shows ends the same way: the results are gone
  // and the caller presses RETURN.
  runtime::ShowFileOptions ShowOptions() {
    runtime::ShowFileOptions show;
    show.morePrompt = config.morePrompt;
    show.finish = [this](runtime::ShowResult) {
      scratch.Remove();
      runtime::WaitReturn(config.returnPrompt);
    };
    return show;
  }
};

void StartUp(Viewer& v) {
  runtime::SetSystemErrorStyle({kProgramName, "^X1", "", ""});
  // Defaults go in first, so a key absent from the file keeps its default text.
  v.config = DefaultViewerConfig(v.caller.expertMode);
  std::optional<std::string> path = runtime::FindConfigFile(kConfigName);
  if (!path) {
    runtime::WriteDirect(std::string("Unable to find ") + kConfigName +
                         " configuration file\r\n\r\n");
    platform::ExitProgram(0);
  }
  runtime::LoadConfig(*path, ViewerConfigRules(v.config, v.caller.expertMode));
  // The host's template is read only when the file had no VERT: line; it needs the HOSTMAIN:
  // value, so it follows LoadConfig.
  if (!v.config.keyTemplateGiven) runtime::ReadKeyTemplate(v.config.hostMainDir, v.config.keyTemplate);
  runtime::WriteBanner(kProgramName, kVersion, v.caller.colourMode, v.caller.showBanner);
  v.scratch.ClearLeftOvers();
  runtime::ReportDropFileFault(v.start);
  if (v.caller.showBanner && !v.config.introFile.empty() &&
      platform::FileExists(v.config.introFile)) {
    runtime::LineEnd();
    runtime::ShowFile(v.config.introFile, v.ShowOptions());
  }
}

// The list number the caller picks; 0 for none.
unsigned AskEntryNumber(const Viewer& v) {
  runtime::LineEnd();
  const std::string& prompt = v.config.numberPrompt;
  runtime::WriteCoded((runtime::HasColourCode(prompt) ? "" : "^X1") + prompt + " ^C0");
  for (;;) {
    std::string typed = runtime::ReadLine(2);
    if (typed.empty()) return 0;
    // A number outside the list, such as 17 or 0, is not an answer: the typed characters are
    // erased and the prompt stays.
    if (std::optional<unsigned> n = ParseEntryNumber(typed, v.config.entries.size())) return *n;
    for (std::size_t i = 0; i < typed.size(); ++i) runtime::WriteDirect("\b \b");
  }
}

// S, A and !: pick an entry, ask for the text, search, then show the
// results or add them to the mailbag.
void SearchCommand(Viewer& v, char command) {
  // A reuses the last entry without asking, but before any search it asks as S does.
  unsigned n = command == 'A' && v.lastEntry != 0 ? v.lastEntry : AskEntryNumber(v);
  if (n == 0 || v.caller.searchBlocked) return;
  runtime::SearchTextPrompt prompt;
  prompt.prompt = v.config.searchPrompt;
  prompt.width = 60;
  prompt.lineEndsBefore = 2;
  std::optional<runtime::SearchPattern> pattern = runtime::GetSearchText(prompt);
  if (!pattern) return;
  bool colour = runtime::Colour().colourMode;
  if (colour) runtime::ResetColour();
  // Remembered only once a text was given; a prompt left without one keeps the earlier entry for
  // A.
  v.lastEntry = n;
  // Entries are numbered from 1, so number 3 is entries[2]; ParseEntryNumber keeps n within the
  // list.
  bool found = SearchList(v.config.entries[n - 1].fileName, *pattern, v.scratch);
  runtime::LineEnd();
  if (command == '!') {
    if (found) {
      // The finish step of ShowOptions does not run on this path, so the results are not removed
      // here and can still exist at Q.
      finder::AddToMailbag(v.config.hostMainDir, v.scratch.resultsFile(),
                           {finder::StripRule::Viewer, false});
    } else {
      runtime::WriteCoded("^X1Nothing to add to MAILBAG!");
      runtime::LineEnd();
    }
  } else {
    runtime::ShowFile(v.scratch.resultsFile(), v.ShowOptions());
  }
  if (colour) runtime::ResetColour();
}

void CommandLoop(Viewer& v) {
  runtime::CommandPrompt prompt;
  prompt.prompt = v.config.commandPrompt;
  prompt.commands = "SLA!?Q";
  prompt.lead = "^C0";
  prompt.lineEndAfter = "SA!";
  prompt.hotKeyMode = v.caller.hotKeyMode;
  prompt.helpFile = v.config.helpFile;
  prompt.showHelp = [&v](std::string_view file) { runtime::ShowFile(file, v.ShowOptions()); };

  ShowList(v.config);
  bool afterList = false;
  for (;;) {
    // A fresh copy each round, so the lead cleared after L is back for the next prompt.
    runtime::CommandPrompt ask = prompt;
    // After L the prompt follows the list without a colour reset of its own.
    if (afterList) ask.lead = "";
    afterList = false;
    char command = runtime::ReadCommand(ask);
    switch (command) {
      case 'Q':
        // Results added to the mailbag stay for the host until the next
        // run of the door clears them.
        if (v.scratch.ResultsExist()) v.scratch.KeepAtExit();
        return;
      case 'L':
        if (runtime::Colour().colourMode) {
          runtime::WriteCoded("\x1b[2J");
        } else {
          runtime::LineEnd();
        }
        ShowList(v.config);
        afterList = true;
        break;
      default:
        SearchCommand(v, command);
        break;
    }
  }
}

}  // namespace

void RunViewer(const std::vector<std::string>& words) {
  runtime::StartDoor();
  runtime::Colour().options.plainFormFeed = false;
  std::optional<runtime::DoorStartValues> start =
      runtime::ReadDoorWords(words, runtime::DoorKind::Viewer);
  if (!start) return;
  if (start->caller.convertMode) {
    RunConvertMode();
    return;
  }
  Viewer v;
  v.start = std::move(*start);
  v.caller = v.start.caller;
  // Set before StartUp, whose coded output already depends on it.
  runtime::Colour().colourMode = v.caller.colourMode;
  StartUp(v);
  CommandLoop(v);
}

}  // namespace qov::viewer
