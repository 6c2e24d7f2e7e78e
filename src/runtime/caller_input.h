// Caller prompts and input: keys, lines, yes/no answers, command keys, the
// More prompt, typing a text file with paging, and the RETURN prompt.
//
// Everything goes through the program's ColourOutput and its terminal, so
// the regions and pacing of echoed characters follow the colour rules. The
// programs differ in small ways (the More prompt's form, what a shown file
// is wrapped in); those differences are the option structs below.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/console.h"

namespace qov::runtime {

inline constexpr std::string_view kDefaultMorePrompt = "^X8More? ^X9Y/N";
inline constexpr std::string_view kDefaultReturnPrompt = "^X8Press: ^X9[RETURN]..";

// The break flag: set by Ctrl-C, cleared by the program before each step of
// a long operation.
inline bool BreakFlag() { return platform::BreakFlag(); }
inline void SetBreakFlag(bool value) { platform::SetBreakFlag(value); }
// Ctrl-C only sets the break flag from now on (the doors and the shell).
void InstallBreakFlagHandler();
// Takes a Ctrl-C typed during output; true when the break flag is set.
bool CheckBreak();

// One key, without echo; 0 and then the scan code for an extended key.
int ReadKey();
// A key with any extended key read completely and skipped.
int ReadPlainKey();

// Reads a line of at most size characters (size at most 129): printable
// characters are echoed while there is room, BS rubs out, RETURN ends it
// (nothing is echoed for it).
std::string ReadLine(std::size_t size);

// A command key or an answer, upper case: one key in hot-key mode, else a
// one-character line (echoed; an empty line gives 0).
char ReadAnswerKey(bool hotKeyMode);

// The command prompt of a door.
struct CommandPrompt {
  std::string_view prompt{};
  std::string_view commands{};          // the accepted keys, upper case ("S!?Q")
  std::string_view lead = " ^C0";       // before the prompt ("^C0" in the file viewer)
  std::string_view lineEndAfter = "S!"; // keys followed by a line end when accepted
  bool hotKeyMode = false;
  // "?" shows this; empty or missing: "^X1No Help Available.".
  std::string_view helpFile{};
  // Shows the help file (the program's ShowFile); called when it exists.
  std::function<void(std::string_view)> showHelp{};
};
// Writes a line end, the lead, the prompt and " ^C0" and returns the accepted
// command key. "?" is served here and the prompt asked again; "Q" sends the
// colour reset (colour mode only) before it is returned.
char ReadCommand(const CommandPrompt& prompt);

// Yes or no: "^C0", the prompt, " ^C0", then Y or N ("^C0" and a line end
// after it). True for Y.
bool AskYesNo(std::string_view prompt, bool hotKeyMode);

// Yes or no after a prompt that shows the default answer Y as its last
// character: RETURN counts as Y, Ctrl-C is watched; the shown default is
// rubbed out and the answer written in its place. True for Y.
bool AskYesNoShownDefault();

// How a More prompt behaves in each program.
struct MoreStyle {
  // The doors: the stop key leaves the prompt on the screen and writes two
  // line ends. The menu shell and the converter clear it in every case.
  bool keepPromptOnStop = true;
  // The menu shell's colour restore: ESC "[;" bold ";" blink (";" only when
  // set) foreground ";" background "m". Otherwise ESC "[" bold ";" blink ";"
  // foreground ";" background "m".
  bool shellRestore = false;
};
inline constexpr MoreStyle kDoorMore{true, false};
inline constexpr MoreStyle kShellMore{false, true};
inline constexpr MoreStyle kConverterMore{false, false};

enum class MoreAnswer { GoOn, Stop };
// Asks the More prompt; RETURN counts as the go-on key.
MoreAnswer AskMore(std::string_view prompt, char goKey = 'Y', char stopKey = 'N',
                   const MoreStyle& style = kDoorMore);

enum class ShowResult {
  Shown,    // to its end, or to a Ctrl-C
  Stopped,  // the stop key at a More prompt
  Missing,  // the file could not be opened
};

// How ShowFile types a file.
struct ShowFileOptions {
  std::string_view morePrompt = kDefaultMorePrompt;
  bool paging = true;            // a More prompt after every 20 lines
  MoreStyle more = kDoorMore;
  bool watchBreak = true;        // Ctrl-C ends the showing after the current line
  std::string_view before{};     // written before the file is opened ("^C0": the finder)
  std::string_view after{};      // written after it is closed
  // Runs last, with the outcome (the viewer removes its results and waits
  // for RETURN).
  std::function<void(ShowResult)> finish{};
};
// Types a text file (lines of up to 513 characters) with WriteCoded and a
// line end per line.
ShowResult ShowFile(std::string_view name, const ShowFileOptions& options = {});

// "^X8" when the prompt has no "^C" code, the prompt and "^C0"; waits for
// RETURN; "^C0" and a line end.
void WaitReturn(std::string_view prompt = kDefaultReturnPrompt);

}  // namespace qov::runtime
