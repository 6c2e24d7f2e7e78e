// QOVUSER3: the sysop's user file tool. Browses, searches, edits and removes
// the records of USER.HST on the console, or purges the users who have not
// called for a given number of days ("/N:nnnn", "/P:nnnn").
#include <optional>
#include <string>

#include "node/node_config.h"
#include "node/rights_lists.h"
#include "platform/ascii.h"
#include "platform/batch_run.h"
#include "platform/dos_path.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/program_exit.h"
#include "platform/system.h"
#include "platform/text_lines.h"
#include "runtime/config.h"
#include "users/qovuser3_browser.h"
#include "users/qovuser3_command_line.h"
#include "users/qovuser3_console.h"
#include "users/qovuser3_program_info.h"
#include "users/qovuser3_purge.h"
#include "users/qovuser3_purge_rules.h"
#include "users/user_record.h"

namespace {

using namespace qov;

constexpr std::size_t kPathMax = 128;
constexpr const char* kConfigName = "QOVUSER3.CNF";

// The first line of the configuration file is the host main directory.
std::optional<std::string> HostMainDirectory() {
  std::optional<std::string> config = runtime::FindConfigFile(kConfigName);
  if (!config) return std::nullopt;
  platform::LineReader reader(*config, 255);
  if (!reader.isOpen()) return std::nullopt;
  std::string line;
  if (!reader.Next(line)) line.clear();
  return line;
}

// The board's places of rights: the front door's settings when the board
// has them (found as the front door finds them, or in the host main
// directory), else the host main directory for everything.
node::RightsPlaces BoardPlaces(const std::string& hostMainDir, int* quarantineDays) {
  node::RightsPlaces places{platform::WithTrailingBackslash(hostMainDir), "", ""};
  std::optional<std::string> cnf = runtime::FindConfigFile(node::kConfigName);
  if (!cnf && platform::FileExists(places.hostMainDir + std::string(node::kConfigName))) {
    cnf = places.hostMainDir + std::string(node::kConfigName);
  }
  std::optional<std::string> bytes = cnf ? platform::ReadWholeFile(*cnf) : std::nullopt;
  std::optional<node::NodeConfig> config = bytes ? node::ParseNodeConfig(*bytes, nullptr) : std::nullopt;
  if (!config) return places;
  if (!config->boardDir.empty()) places.boardDir = platform::ResolvePath(config->boardDir).value_or("");
  places.messConfig = config->messConfig;
  *quarantineDays = config->quarantineDays;
  return places;
}

// After a purge or a kill in the browser: the removed names go into the
// quarantine file, and the sysop learns which lists still grant them
// something (the lists are his own; the removal leaves them as they are).
users::RemovalFollowUp FollowUp(const std::string& hostMainDir, const platform::Date& today) {
  return [hostMainDir, today](const std::vector<std::string>& names) {
    int quarantineDays = 365;
    node::RightsPlaces places = BoardPlaces(hostMainDir, &quarantineDays);
    std::vector<std::string> lines;
    std::vector<std::string> trimmed;
    for (const std::string& n : names) trimmed.emplace_back(platform::TrimBlanks(n));
    if (quarantineDays > 0 && !node::RecordPurged(places.hostMainDir, trimmed, today, quarantineDays)) {
      lines.push_back("Unable to write " + places.hostMainDir + std::string(node::kPurgedFile) +
                      ": the removed names are open to sign-ups again.");
    }
    std::vector<std::string> upper;
    for (const std::string& n : trimmed) upper.push_back(platform::AsciiUpper(n));
    std::vector<std::vector<std::string>> named = node::ListsNamingEach(node::FindRightsLists(places), upper);
    for (std::size_t i = 0; i < trimmed.size(); ++i) {
      for (const std::string& list : named[i]) lines.push_back(trimmed[i] + " is still named in " + list);
    }
    // Names and paths as the console may show them.
    for (std::string& line : lines) line = platform::InertText(line);
    return lines;
  };
}

// A start-up failure. "/N" runs from batch files and cron, so there it is a
// failed run; the sysop at the console only reads the message.
[[noreturn]] void End(const std::string& message, bool batch) {
  users::Say(message + "\r\n\r\n");
  if (batch) platform::FailRun(message);
  platform::ExitProgram(0);
}

}  // namespace

int main(int argc, char** argv) {
  platform::HandleStandardOptions(argc, argv, users::kProgramInfo);
  platform::StartConsole();
  platform::SetBreakPolicy(platform::BreakPolicy::Exit);
  platform::UseLocalTerminal();
  users::Say("\r\nQOVUSER3 V3.56\r\n\r\n");

  users::ToolCommand command = users::ParseToolCommand(platform::CommandWords(argc, argv));
  const bool batch = command.mode == users::ToolMode::Purge &&
                     !users::ParsePurgeSwitch(command.purgeSwitch).ask;
  std::optional<std::string> dir = HostMainDirectory();
  if (!dir) End(std::string("Unable to find ") + kConfigName + " configuration file", batch);
  std::string path = users::UserFilePath(*dir).substr(0, kPathMax);
  std::optional<std::uint64_t> size = platform::FileSize(path);
  std::optional<users::UserFile> file;
  if (size && *size > 0) file = users::UserFile::Open(path);
  if (!file || file->readOnly()) End("Unable to find " + path, batch);
  file.reset();

  switch (command.mode) {
    case users::ToolMode::Usage:
      users::Say(users::ToolUsage());
      platform::ExitProgram(0);
    case users::ToolMode::Purge:
      users::RunPurge(path, command.purgeSwitch, platform::Today(), FollowUp(*dir, platform::Today()));
    case users::ToolMode::Browse:
      users::RunBrowser(path, {command.lineCommands, command.startName, FollowUp(*dir, platform::Today())});
  }
}
