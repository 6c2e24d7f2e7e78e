/*
 * Runs the finder door from its start-up words to the caller's quit. RunFinder gathers the start
 * values into one Finder, StartUp fills in settings, access level and areas, and CommandLoop then
 * searches, shows results or adds them to the mailbag. In mailbag mode nobody is prompted: one
 * match-all search is made and the loop returns. The break flag carries a cut-short or failed
 * search from Search back to CommandLoop.
 */
#include "finder/finder_door.h"

#include <optional>

#include "finder/area_table.h"
#include "finder/caller_access.h"
#include "finder/finder_config.h"
#include "finder/file_search.h"
#include "finder/mailbag.h"
#include "finder/member_list.h"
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

namespace qov::finder {
namespace {

constexpr const char* kProgramName = "QOVFIND3";
constexpr const char* kVersion = "v3.56";

// State shared by all steps of one run. After StartUp, setup points at this object's own areas and
// scratch, so a Finder must not be copied or moved from then on.
struct Finder {
  runtime::CallerInfo caller;
  runtime::DoorStartValues start;  // the command line and the drop file it names
  FinderConfig config;
  AreaTable areas;
  SearchSetup setup;
  runtime::ScratchDirectory scratch{"FIND3$$$", "QOVFIND3.$$$"};
  // Outcome of the latest search; it decides whether "!" has anything to add.
  bool found = false;

  runtime::ShowFileOptions ShowOptions() const {
    runtime::ShowFileOptions show;
    show.morePrompt = config.morePrompt;
    show.before = "^C0";
    show.after = "^C0";
    return show;
  }
};

// Settings, banner, access level and areas, in the order the caller sees
// their messages.
void StartUp(Finder& f) {
  runtime::SetSystemErrorStyle({kProgramName, "^X4", "", "^C0"});
  // Defaults go in first, so a setting the configuration file leaves out keeps its built-in value.
  f.config = DefaultFinderConfig(f.caller.expertMode);
  if (std::optional<std::string> path = runtime::FindConfigFile(kConfigName)) {
    runtime::LoadConfig(*path, FinderConfigRules(f.config, f.caller.expertMode));
  } else {
    // Without a configuration the host files are in the current directory.
    runtime::LoadColourSchemes("");
  }
  // Has to follow the configuration, which supplies hostMainDir.
  runtime::SetErrorLogDirectory(f.config.hostMainDir);
  runtime::WriteBanner(kProgramName, kVersion, f.caller.colourMode, f.caller.showBanner);

  bool memberEdition = f.caller.memberListEdition();
  std::uint16_t level;
  if (f.caller.mailbagMode) {
    // Mailbag mode uses a fixed level and skips DoorCallerLevel, so no user record is looked up
    // for it.
    level = memberEdition ? 8 : 9;
  } else {
    level = DoorCallerLevel(f.start, f.caller, f.config.hostMainDir);
  }

  LoadAreasResult loaded = LoadAreas(f.config.hostMainDir, f.config.cdRoots);
  if (!loaded.missingFile.empty()) runtime::SystemError("Unable to find ", loaded.missingFile, true);
  // The table is moved to its final place before setup takes its address below.
  f.areas = std::move(loaded.table);

  SearchSetup& s = f.setup;
  s.table = &f.areas;
  s.edition = memberEdition ? Edition::MemberList : Edition::Standard;
  s.callerLevel = level;
  s.callerText = CallerMemberText(f.caller.firstName, f.caller.lastName);
  s.hostMainDir = f.config.hostMainDir;
  s.mailbagMode = f.caller.mailbagMode;
  s.colourMode = f.caller.colourMode;
  s.areaLabel = f.config.areaLabel;
  s.scratch = &f.scratch;

  if (!f.caller.mailbagMode && !f.config.introFile.empty() &&
      platform::FileExists(f.config.introFile)) {
    runtime::LineEnd();
    runtime::ShowFile(f.config.introFile, f.ShowOptions());
  }
  // Results of an earlier run must be gone before CommandLoop starts, or "!" would offer them as
  // the previous search.
  f.scratch.ClearLeftOvers();
  f.scratch.DeleteResults();
}

// A new search; false when the caller typed no search text.
bool Search(Finder& f) {
  // An empty result can only come from the interactive prompt, since mailbag mode takes the
  // match-all pattern. Returning before RunSearch leaves the previous results file untouched.
  runtime::SearchTextPrompt prompt;
  prompt.prompt = f.config.searchPrompt;
  std::optional<runtime::SearchPattern> pattern =
      f.caller.mailbagMode ? runtime::MatchAllPattern() : runtime::GetSearchText(prompt);
  if (!pattern) return false;
  // Without CD-ROM roots the question is pointless, and excludeCd keeps its false.
  if (!f.caller.mailbagMode && !f.config.cdRoots.empty())
    f.setup.excludeCd = !runtime::AskYesNo(f.config.includeCdPrompt, f.caller.hotKeyMode);
  std::optional<MailbagAddition> addition;
  if (f.caller.mailbagMode) {
    addition.emplace(f.config.hostMainDir, StripRule::Finder);
    f.setup.mailbagCopy = &*addition;
  }
  SearchOutcome outcome = RunSearch(f.setup, *pattern);
  // The addition is local to this call, so the pointer to it must not outlive the search.
  f.setup.mailbagCopy = nullptr;
  f.found = outcome.found;
  if (!outcome.missingMemberList.empty())
    runtime::SystemError("Unable to find ", outcome.missingMemberList, true);
  if (!outcome.unwritable.empty()) {
    // Partial results are neither shown nor offered to the mailbag.
    f.scratch.DeleteResults();
    runtime::SystemError("Unable to write ", outcome.unwritable, false);
    // Set after RunSearch, which clears the flag itself. CommandLoop then takes the failed search
    // for a broken one and neither shows nor adds anything.
    runtime::SetBreakFlag(true);
  } else if (addition) {
    AppendToMailbag(f.config.hostMainDir, *addition, MailbagOptions{});
  }
  return true;
}

// Interactive counterpart of the addition made in Search: here the finished results file is read
// back, because the caller decides only after the search.
bool AddResults(const Finder& f) {
  return AddToMailbag(f.config.hostMainDir, f.scratch.resultsFile(), MailbagOptions{});
}

void CommandLoop(Finder& f) {
  runtime::CommandPrompt prompt;
  prompt.prompt = f.config.commandPrompt;
  prompt.commands = "S!?Q";
  prompt.hotKeyMode = f.caller.hotKeyMode;
  prompt.helpFile = f.config.helpFile;
  prompt.showHelp = [&f](std::string_view file) { runtime::ShowFile(file, f.ShowOptions()); };

  for (;;) {
    // Mailbag mode acts as if "!" had been typed. StartUp deleted the results file, so no question
    // is asked and Search runs at once.
    char command = f.caller.mailbagMode ? '!' : runtime::ReadCommand(prompt);
    if (command == 'Q') {
      f.scratch.Remove();
      return;
    }
    bool addPrevious = false;
    if (command == '!' && f.scratch.ResultsExist()) {
      runtime::LineEnd();
      runtime::WriteCoded("^X8Add previous Search to MAILBAG ^X9Y/N? : Y");
      addPrevious = runtime::AskYesNoShownDefault();
    }
    // "S" starts a new search every time; "!" does so unless the caller agreed to add the previous
    // results.
    bool searched = command == 'S' || !addPrevious;
    if (searched) {
      if (!Search(f)) {
        runtime::LineEnd();
        continue;
      }
      if (f.caller.mailbagMode) {
        // The search has added its results to the mailbag; they stay in
        // the scratch directory for the host until the next run.
        f.scratch.KeepAtExit();
        return;
      }
    }
    // Only a Ctrl-C during this command's own search skips the rest; one
    // left from a file shown earlier does not.
    if (!(searched && runtime::BreakFlag())) {
      runtime::LineEnd();
      if (command == 'S') {
        runtime::ShowFile(f.scratch.resultsFile(), f.ShowOptions());
      } else if (f.found) {
        // The scratch directory goes only once the addition succeeded; after a failure the results
        // remain and "!" can offer them again. RunSearch creates the directory anew for a later
        // search.
        if (AddResults(f)) f.scratch.Remove();
      } else {
        runtime::WriteCoded("^X1No matching files found!");
        runtime::LineEnd();
        runtime::LineEnd();
        runtime::WriteCoded("^X1Nothing to add to MAILBAG!");
        runtime::LineEnd();
      }
    }
    if (f.caller.colourMode) runtime::ResetColour();
  }
}

}  // namespace

// StartDoor comes first, and empty start values end the run before any Finder exists. Colour mode
// is set before StartUp because StartUp already writes the banner and may show the intro file.
void RunFinder(const std::vector<std::string>& words) {
  runtime::StartDoor();
  std::optional<runtime::DoorStartValues> start =
      runtime::ReadDoorWords(words, runtime::DoorKind::Finder);
  if (!start) return;
  Finder f;
  f.start = std::move(*start);
  f.caller = f.start.caller;
  runtime::Colour().colourMode = f.caller.colourMode;
  StartUp(f);
  CommandLoop(f);
}

}  // namespace qov::finder
