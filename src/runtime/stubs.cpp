// Temporary bodies so that programs can link while the runtime is written.
#include "runtime/caller_input.h"
#include "runtime/colour_output.h"
#include "runtime/config.h"
#include "runtime/door_startup.h"
#include "runtime/system_error.h"

namespace qov::runtime {
namespace {
class StubTerminal : public Terminal {
 public:
  // The text is dropped, so nothing a program prints reaches a screen.
  void Write(std::string_view) override {}
  void Flush() override {}
  void Sleep(int) override {}
  int ReadKey() override { return 13; }
  // False means no Ctrl-C was typed, so output is never broken off.
  bool BreakKeyTyped() override { return false; }
  void EndProgram() override {}
};
}  // namespace
// The static local is built at the first call, so later calls return the same object.
Terminal& ConsoleTerminal() { static StubTerminal t; return t; }
ColourSchemes BuiltInSchemes() { return {}; }
ColourOutput::ColourOutput(Terminal* t, ColourOptions o) : options(o), terminal_(t) {}
void ColourOutput::WriteCoded(std::string_view) {}
void ColourOutput::PutChar(char) {}
void ColourOutput::ResetColour() {}
void ColourOutput::WriteDirect(std::string_view) {}
void ColourOutput::LoadColourSchemes(std::string_view) {}
ColourOutput& Colour() { static ColourOutput c; return c; }
void WriteCoded(std::string_view) {}
void PutChar(char) {}
void ResetColour() {}
void WriteDirect(std::string_view) {}
void LineEnd() {}
void LoadColourSchemes(std::string_view) {}
void ReadKeyTemplate(std::string_view, std::string&) {}
void ApplySchemeLine(std::string_view, ColourSchemes&) {}
void ApplySchemeFile(std::string_view, ColourSchemes&) {}
void RecordParameter(std::string_view, CurrentColour&) {}
bool HasColourCode(std::string_view) { return false; }
// An empty optional means no file was found; the transfer door's StartUp then skips LoadConfig and
// keeps its default settings.
std::optional<std::string> FindConfigFile(std::string_view) { return {}; }
// The target pointer and the width are dropped and the handler stays empty, so the setting behind
// the key keeps its default.
ConfigKey TextKey(std::string k, std::string*, std::size_t) { return {k, {}}; }
ConfigKey DirectoryKey(std::string k, std::string*, std::size_t) { return {k, {}}; }
ConfigKey IgnoredKey(std::string k) { return {k, {}}; }
std::string ConfigValue(std::string_view) { return {}; }
bool ReadConfigText(std::string_view, const ConfigRules&) { return true; }
// Reports success without looking at the rules, so no setting is changed.
bool LoadConfig(std::string_view, const ConfigRules&) { return true; }
SystemErrorState& ErrorLog() { static SystemErrorState s; return s; }
void SetSystemErrorStyle(SystemErrorStyle) {}
void SetErrorLogDirectory(std::string_view) {}
void SetErrorLogging(bool) {}
std::string FormatDate() { return {}; }
std::string SystemErrorLine(std::string_view, std::string_view, std::string_view, std::string_view) { return {}; }
void SystemError(std::string_view, std::string_view, bool) {}
std::string UpperCase(std::string_view t) { return std::string(t); }
void InstallBreakFlagHandler() {}
bool CheckBreak() { return false; }
int ReadKey() { return 13; }
// 13 is '\r', the key SystemError waits for, so that loop ends at its first read. Another value
// would keep it turning for good.
int ReadPlainKey() { return 13; }
std::string ReadLine(std::size_t) { return {}; }
char ReadAnswerKey(bool) { return 'Y'; }
// 'Q' makes the transfer door's CommandLoop return at its first prompt. With 'D' it would go round
// without end, since ReadLine gives no file names.
char ReadCommand(const CommandPrompt&) { return 'Q'; }
bool AskYesNo(std::string_view, bool) { return true; }
bool AskYesNoShownDefault() { return true; }
MoreAnswer AskMore(std::string_view, char, char, const MoreStyle&) { return MoreAnswer::GoOn; }
ShowResult ShowFile(std::string_view, const ShowFileOptions&) { return ShowResult::Shown; }
void WaitReturn(std::string_view) {}
// The size is tested first because the second character is read: "KM3" gives true, "K" and an
// empty string give false.
bool CallerInfo::memberListEdition() const { return hostVersion.size() >= 2 && hostVersion[1] == 'M'; }
// The optional holds a default CallerInfo, so a program that tests for a value goes on instead of
// stopping.
std::optional<CallerInfo> ParseDoorCommandLine(const std::vector<std::string>&, DoorKind) { return CallerInfo{}; }
void StartDoor() {}
void WriteBanner(std::string_view, std::string_view, bool, bool) {}
ScratchDirectory::ScratchDirectory(std::string d, std::string r) : dir_(std::move(d)), resultsFile_(std::move(r)) {}
// Nothing is created on disk, so there is nothing to delete here.
ScratchDirectory::~ScratchDirectory() {}
void ScratchDirectory::Create() const {}
bool ScratchDirectory::ResultsExist() const { return false; }
void ScratchDirectory::DeleteResults() const {}
void ScratchDirectory::Remove() const {}
// The 0 is a value inside the optional, not an empty one: the caller has a level, and it is 0.
std::optional<std::uint16_t> CallerAccessLevel(std::string_view, std::string_view, std::string_view) { return 0; }
}  // namespace qov::runtime
