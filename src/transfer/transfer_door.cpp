// The door talks to the caller between transfers; during one, the caller's
// line belongs to sz or rz alone, started with argument words (file
// names as data, never through a shell). An upload arrives in a directory
// of this process inside the upload area, so nothing half received is ever
// in the area or its list, and goes into the area only when it is whole and
// described.
#include "transfer/transfer_door.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

#include "finder/area_table.h"
#include "finder/caller_access.h"
#include "finder/file_search.h"
#include "finder/mailbag.h"
#include "finder/member_list.h"
#include "platform/ascii.h"
#include "platform/console.h"
#include "platform/dos_path.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/program_exit.h"
#include "platform/system.h"
#include "runtime/caller_input.h"
#include "runtime/colour_output.h"
#include "runtime/config.h"
#include "runtime/door_drop_file.h"
#include "runtime/door_startup.h"
#include "runtime/system_error.h"
#include "transfer/transfer_areas.h"
#include "transfer/transfer_config.h"
#include "transfer/transfer_log.h"
#include "transfer/transfer_names.h"

namespace qov::transfer {
namespace {

constexpr const char* kProgramName = "QOVXFER3";
constexpr const char* kVersion = "v1.00";
constexpr std::size_t kNamesWidth = 129;
constexpr std::size_t kDescriptionWidth = 58;
// How long the line must stay quiet after a transfer before the door talks
// again, and the longest it waits for that.
constexpr int kSettleMs = 400;
constexpr int kSettleLimitMs = 5000;
constexpr int kHangupGraceMs = 100;
constexpr const char* kStagingPrefix = ".XFER3-";
// What a call has downloaded so far, kept in the node's directory of the call.
constexpr const char* kUsageFile = "DOWNLOAD.USE";

enum class Protocol { Zmodem, Ymodem, Xmodem };

struct Door {
  runtime::CallerInfo caller;
  runtime::DoorStartValues start;
  TransferConfig config;
  finder::AreaTable areas;
  finder::SearchSetup setup;
  int node = 0;
  std::uint64_t downloadedBefore = 0;  // by this call, before this run
  std::uint64_t downloaded = 0;        // in this run
};

std::string Kilobytes(std::uint64_t bytes) { return std::to_string(bytes / 1024) + "K"; }

void Say(std::string_view coded) {
  runtime::WriteCoded(coded);
  runtime::LineEnd();
}

// A name or other text from outside, written as it stands.
void SayWithName(std::string_view name, std::string_view coded) {
  runtime::WriteDirect(PrintableName(name));
  runtime::WriteCoded(coded);
  runtime::LineEnd();
}

std::string CallerName(const Door& d) {
  std::string name = d.caller.firstName;
  if (!d.caller.lastName.empty()) name += (name.empty() ? "" : " ") + d.caller.lastName;
  return name;
}

void Log(const Door& d, std::string_view direction, std::string_view file, std::uint64_t bytes,
         std::string_view result) {
  TransferRecord r{d.node, CallerName(d), std::string(direction), std::string(file), bytes,
                   std::string(result)};
  std::string dir = d.config.logDir.empty() ? d.config.hostMainDir : d.config.logDir;
  if (!LogTransfer(dir, r)) runtime::SystemError("Unable to write ", dir + "HOST.LOG", false);
}

// The node directory of the call, when the front door gives one.
std::string UsagePath() {
  std::string dir = platform::GetEnv("QOV_NODE_DIR");
  return dir.empty() ? std::string() : platform::WithTrailingBackslash(dir) + kUsageFile;
}

std::uint64_t ReadUsage() {
  std::string path = UsagePath();
  if (path.empty()) return 0;
  std::optional<std::string> text = platform::ReadWholeFile(path);
  std::uint64_t n = 0;
  if (text)
    for (char c : *text)
      if (c >= '0' && c <= '9') n = n * 10 + static_cast<unsigned>(c - '0');
  return n;
}

void WriteUsage(std::uint64_t bytes) {
  std::string path = UsagePath();
  if (path.empty()) return;
  platform::ReplaceFile file(path);
  if (file.isOpen() && file.Write(std::to_string(bytes))) (void)file.Commit();
}

std::string Estimate(const Door& d, std::uint64_t bytes) {
  std::uint64_t seconds = bytes / (d.config.bytesPerSecond ? d.config.bytesPerSecond : 1);
  char text[32];
  std::snprintf(text, sizeof text, "%llu:%02u", static_cast<unsigned long long>(seconds / 60),
                static_cast<unsigned>(seconds % 60));
  return text;
}

// The native path of a file for the transfer programs' command line; never
// a word that could read as an option.
std::string ProgramPath(std::string_view dosPath) {
  std::string native = platform::ResolvePath(dosPath).value_or(std::string(dosPath));
  return native.empty() || native[0] == '/' ? native : "./" + native;
}

Protocol AskProtocol(const Door& d, bool upload) {
  runtime::LineEnd();
  runtime::WriteCoded(upload ? "^X8Protocol: ^X9(Z)MODEM, (Y)MODEM ^X8[Z]: ^C0"
                             : "^X8Protocol: ^X9(Z)MODEM, (Y)MODEM, (X)MODEM ^X8[Z]: ^C0");
  char key = runtime::ReadAnswerKey(d.caller.hotKeyMode);
  runtime::LineEnd();
  if (key == 'Y') return Protocol::Ymodem;
  if (key == 'X' && !upload) return Protocol::Xmodem;
  return Protocol::Zmodem;
}

std::vector<std::string> ProtocolWords(Protocol p) {
  switch (p) {
    case Protocol::Ymodem: return {"--ymodem"};
    case Protocol::Xmodem: return {"--xmodem"};
    default: return {"--zmodem"};
  }
}

// Runs sz or rz for the caller's line, their input a pipe the door fills
// from the line: both flush the terminal of their input as they end, which
// would throw away the last bytes of the protocol they wrote just before,
// not yet taken by the line; through the pipe they reach the caller. A
// hang-up meanwhile ends the door here (its exit handlers clear what it
// leaves) after the log line.
bool RunTransfer(const std::string& program, const std::vector<std::string>& args,
                 const std::function<void()>& onHangup) {
  platform::ConsoleFlush();
  // A transfer program has nothing to save on a line that has gone.
  std::optional<int> status = platform::RunProgramOnInputPipe(program, args, kHangupGraceMs);
  // The caller's program may still send the last frames of the protocol,
  // and after a cancel its own cancel bytes: none of it is a key.
  platform::DiscardInputUntilQuiet(kSettleMs, kSettleLimitMs);
  if (platform::HangupPending()) {
    onHangup();
    platform::EndIfHangupPending();
  }
  if (!status) {
    runtime::SystemError("Unable to run ", program, false);
    return false;
  }
  return *status == 0;
}

void SendFiles(Door& d, const std::vector<AreaFile>& files) {
  std::uint64_t total = 0;
  runtime::LineEnd();
  for (const AreaFile& f : files) {
    char size[32];
    std::snprintf(size, sizeof size, "%12llu", static_cast<unsigned long long>(f.size));
    runtime::WriteDirect(PrintableName(f.name));
    runtime::WriteDirect(std::string(f.name.size() < 13 ? 13 - f.name.size() : 1, ' '));
    runtime::WriteDirect(std::string(size) + " bytes  " + Estimate(d, f.size));
    runtime::LineEnd();
    total += f.size;
  }
  runtime::WriteCoded("^X1Total: ^C0");
  runtime::WriteDirect(std::to_string(total) + " bytes, about " + Estimate(d, total) +
                       " (min:sec)");
  runtime::LineEnd();
  std::uint64_t used = d.downloadedBefore + d.downloaded;
  if (d.config.downloadLimit && used + total > d.config.downloadLimit) {
    runtime::WriteCoded("^X4 Refused: the download limit of a call is ");
    runtime::WriteDirect(Kilobytes(d.config.downloadLimit) + ", and " + Kilobytes(used) +
                         " are used.");
    runtime::WriteCoded("^C0");
    runtime::LineEnd();
    for (const AreaFile& f : files) Log(d, "download", f.name, f.size, "refused, download limit");
    return;
  }
  Protocol protocol = AskProtocol(d, false);
  if (protocol == Protocol::Xmodem && files.size() > 1) {
    Say("^X4 XMODEM sends one file at a time.^C0");
    return;
  }
  if (!runtime::AskYesNo("^X8Send now? ^X9Y/N", d.caller.hotKeyMode)) return;
  Say("^X1Start your download now; Ctrl-X cancels.^C0");
  std::vector<std::string> args = ProtocolWords(protocol);
  args.insert(args.end(), {"--binary", "--quiet", "--"});
  for (const AreaFile& f : files) args.push_back(ProgramPath(f.path));
  bool ok = RunTransfer(d.config.sendProgram, args, [&] {
    for (const AreaFile& f : files) Log(d, "download", f.name, f.size, "hung up");
  });
  for (const AreaFile& f : files) Log(d, "download", f.name, f.size, ok ? "sent" : "failed");
  runtime::LineEnd();
  if (!ok) {
    Say("^X4 The download did not complete (cancelled or failed).^C0");
    return;
  }
  d.downloaded += total;
  WriteUsage(d.downloadedBefore + d.downloaded);
  Say("^X1The download is complete.^C0");
}

void Download(Door& d) {
  runtime::LineEnd();
  runtime::WriteCoded("^X1File names (* and ? allowed): ^C0");
  std::string typed = runtime::ReadLine(kNamesWidth);
  runtime::LineEnd();
  std::vector<AreaFile> files;
  for (const std::string& word : platform::TailWords(typed)) {
    DownloadLookup found = FindDownload(d.setup, platform::AsciiUpper(word));
    if (!found.missingMemberList.empty())
      runtime::SystemError("Unable to find ", found.missingMemberList, true);
    switch (found.refusal) {
      case Refusal::None: break;
      case Refusal::OutsideAreas: SayWithName(word, "^X4 Only files of the file areas can be downloaded.^C0"); break;
      case Refusal::NotFound: SayWithName(word, "^X4 Not found in the file areas.^C0"); break;
      case Refusal::LowLevel: SayWithName(word, std::string(finder::kLowLevelWarning)); break;
      case Refusal::MembersOnly: SayWithName(word, finder::RefusalLine(finder::Access::MembersOnly)); break;
      case Refusal::Restricted: SayWithName(word, finder::RefusalLine(finder::Access::Restricted)); break;
    }
    if (found.refusal != Refusal::None) Log(d, "download", word, 0, "refused");
    for (AreaFile& f : found.files) files.push_back(std::move(f));
  }
  if (!files.empty()) SendFiles(d, files);
}

void DownloadMailbag(Door& d) {
  runtime::LineEnd();
  std::string own = platform::GetEnv(finder::kMailbagVariable);
  std::optional<std::uint64_t> size = own.empty() ? std::nullopt : platform::FileSize(own);
  if (!size) {
    Say("^X1Your mailbag is empty: add searches to it in the file finder.");
    return;
  }
  SendFiles(d, {AreaFile{own, std::string(finder::kMailbagName), *size}});
}

const finder::FileArea* UploadArea(const Door& d) {
  if (d.config.uploadArea == 0) return nullptr;
  for (const finder::FileArea& a : d.areas.areas) {
    if (a.areaDir.empty()) break;
    if (a.areaNumber == d.config.uploadArea) return &a;
  }
  return nullptr;
}

// The directory of this process in the upload area, and everything in it,
// gone on every way out of the door.
class Staging {
 public:
  explicit Staging(const finder::FileArea& area)
      : dir_(platform::WithTrailingBackslash(area.areaDir) + kStagingPrefix + std::to_string(::getpid())) {
    ClearLeftOvers(area);
    (void)platform::RemoveDirectoryTree(dir_);
    made_ = platform::MakeDirectory(dir_);
    handler_ = platform::AddExitHandler([this] { (void)platform::RemoveDirectoryTree(dir_); });
  }
  ~Staging() {
    platform::RemoveExitHandler(handler_);
    (void)platform::RemoveDirectoryTree(dir_);
  }
  // What uploads of processes that no longer exist (killed with their
  // call) left in the area.
  static void ClearLeftOvers(const finder::FileArea& area) {
    std::string native = platform::ResolvePath(area.areaDir).value_or(area.areaDir);
    std::error_code error;
    for (const auto& e : std::filesystem::directory_iterator(native, error)) {
      std::string name = e.path().filename().string();
      if (name.rfind(kStagingPrefix, 0) != 0) continue;
      long pid = std::atol(name.c_str() + std::strlen(kStagingPrefix));
      if (pid > 0 && !platform::ProcessExists(pid)) std::filesystem::remove_all(e.path(), error);
    }
  }
  bool made() const { return made_; }
  const std::string& dir() const { return dir_; }
  // The files received, by their names as rz wrote them.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    std::error_code error;
    std::string native = platform::ResolvePath(dir_).value_or(dir_);
    for (const auto& e : std::filesystem::directory_iterator(native, error))
      if (e.is_regular_file(error) && !e.is_symlink(error)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::string dir_;
  bool made_ = false;
  int handler_ = -1;
};

// Whether the board's free disk allows another upload of the given size.
bool RoomFor(const Door& d, const finder::FileArea& area, std::uint64_t bytes) {
  std::optional<std::uint64_t> free = platform::FreeDiskBytes(area.areaDir);
  return free && *free >= d.config.keepFree + bytes;
}

void SayFreeLimit(const Door& d) {
  runtime::WriteCoded("^X4 Refused: the board keeps ");
  runtime::WriteDirect(Kilobytes(d.config.keepFree));
  Say(" of disk space free.^C0");
}

// One received file, checked, described and put into the area.
void TakeUpload(Door& d, const finder::FileArea& area, const Staging& staging,
                const std::string& received) {
  std::string staged = staging.dir() + "\\" + received;
  std::uint64_t size = platform::FileSize(staged).value_or(0);
  std::optional<std::string> name = SafeUploadName(received);
  if (!name) {
    SayWithName(received, "^X4 This name cannot be used on this board.^C0");
    Log(d, "upload", received, size, "refused, no usable name");
  } else if (d.config.uploadLimit && size > d.config.uploadLimit) {
    runtime::WriteDirect(*name);
    runtime::WriteCoded("^X4 Refused: the largest upload is ");
    runtime::WriteDirect(Kilobytes(d.config.uploadLimit));
    Say(".^C0");
    Log(d, "upload", *name, size, "refused, upload limit");
  } else if (!RoomFor(d, area, 0)) {
    SayFreeLimit(d);
    Log(d, "upload", *name, size, "refused, free disk space");
  } else if (platform::FileExists(platform::WithTrailingBackslash(area.areaDir) + *name)) {
    SayWithName(*name, "^X4 The file area has this name already.^C0");
    Log(d, "upload", *name, size, "refused, name taken");
  } else {
    runtime::LineEnd();
    runtime::WriteCoded("^X1Description of ^C0");
    runtime::WriteDirect(*name);
    runtime::WriteCoded("^X1: ^C0");
    std::string description = runtime::ReadLine(kDescriptionWidth);
    runtime::LineEnd();
    switch (PlaceUpload(area, staged, *name, size, description)) {
      case PlaceResult::Placed:
        SayWithName(*name, "^X1 is in the file area now. Thank you!^C0");
        Log(d, "upload", *name, size, "received");
        return;
      case PlaceResult::NameTaken:
        SayWithName(*name, "^X4 was uploaded by another caller meanwhile; yours was not kept.^C0");
        Log(d, "upload", *name, size, "refused, name taken");
        break;
      case PlaceResult::Failed:
        runtime::SystemError("Unable to write ", finder::AreaListPath(area), false);
        Log(d, "upload", *name, size, "failed");
        break;
    }
  }
  (void)platform::EraseFile(staged);
}

void Upload(Door& d) {
  runtime::LineEnd();
  const finder::FileArea* area = UploadArea(d);
  if (!area) {
    Say("^X1This board takes no uploads.");
    return;
  }
  std::uint64_t room = d.config.uploadLimit;
  if (!RoomFor(d, *area, room)) {
    SayFreeLimit(d);
    Log(d, "upload", "-", 0, "refused, free disk space");
    return;
  }
  if (d.config.uploadLimit) {
    runtime::WriteCoded("^X1The largest upload is ^C0");
    runtime::WriteDirect(Kilobytes(d.config.uploadLimit));
    runtime::LineEnd();
  }
  Protocol protocol = AskProtocol(d, true);
  Staging staging(*area);
  if (!staging.made()) {
    runtime::SystemError("Unable to write ", staging.dir(), false);
    return;
  }
  Say("^X1Start your upload now; Ctrl-X cancels.^C0");
  std::string back = platform::CurrentDirectory();
  if (!platform::ChangeDirectory(staging.dir())) {
    runtime::SystemError("Unable to write ", staging.dir(), false);
    return;
  }
  std::vector<std::string> args = ProtocolWords(protocol);
  // Restricted (no paths of the sender's), existing files kept, names as sent.
  args.insert(args.end(), {"--binary", "--quiet", "--restricted", "--protect", "--keep-uppercase"});
  bool ok = RunTransfer(d.config.receiveProgram, args, [&] {
    (void)platform::ChangeDirectory(back);
    Log(d, "upload", "-", 0, "hung up");
  });
  (void)platform::ChangeDirectory(back);
  std::vector<std::string> received = staging.Files();
  runtime::LineEnd();
  if (!ok || received.empty()) {
    Say("^X4 The upload did not complete (cancelled or failed); nothing was kept.^C0");
    for (const std::string& name : received) Log(d, "upload", name, 0, "failed");
    if (received.empty()) Log(d, "upload", "-", 0, "failed");
    return;
  }
  for (const std::string& name : received) TakeUpload(d, *area, staging, name);
}

void StartUp(Door& d) {
  runtime::SetSystemErrorStyle({kProgramName, "^X4", "", "^C0"});
  d.config = DefaultTransferConfig(d.caller.expertMode);
  if (std::optional<std::string> path = runtime::FindConfigFile(kConfigName)) {
    runtime::LoadConfig(*path, TransferConfigRules(d.config, d.caller.expertMode));
  } else {
    runtime::LoadColourSchemes("");
  }
  runtime::SetErrorLogDirectory(d.config.hostMainDir);
  runtime::WriteBanner(kProgramName, kVersion, d.caller.colourMode, d.caller.showBanner);

  bool memberEdition = d.caller.memberListEdition();
  std::uint16_t level = finder::DoorCallerLevel(d.start, d.caller, d.config.hostMainDir);
  finder::LoadAreasResult loaded = finder::LoadAreas(d.config.hostMainDir, d.config.cdRoots);
  if (!loaded.missingFile.empty()) runtime::SystemError("Unable to find ", loaded.missingFile, true);
  d.areas = std::move(loaded.table);

  finder::SearchSetup& s = d.setup;
  s.table = &d.areas;
  s.edition = memberEdition ? finder::Edition::MemberList : finder::Edition::Standard;
  s.callerLevel = level;
  s.callerText = finder::CallerMemberText(d.caller.firstName, d.caller.lastName);
  s.hostMainDir = d.config.hostMainDir;

  if (d.caller.node) d.node = *d.caller.node;
  std::string node = platform::GetEnv("QOV_NODE");
  if (!d.node && !node.empty()) d.node = std::atoi(node.c_str());
  d.downloadedBefore = ReadUsage();
}

void CommandLoop(Door& d) {
  runtime::CommandPrompt prompt;
  prompt.prompt = d.config.commandPrompt;
  prompt.commands = "DUMQ";
  prompt.lineEndAfter = "";
  prompt.hotKeyMode = d.caller.hotKeyMode;
  prompt.helpFile = d.config.helpFile;
  prompt.showHelp = [](std::string_view file) { runtime::ShowFile(file); };
  for (;;) {
    switch (runtime::ReadCommand(prompt)) {
      case 'D': Download(d); break;
      case 'U': Upload(d); break;
      case 'M': DownloadMailbag(d); break;
      case 'Q': return;
    }
    if (d.caller.colourMode) runtime::ResetColour();
  }
}

}  // namespace

void RunTransferDoor(const std::vector<std::string>& words) {
  runtime::StartDoor();
  std::optional<runtime::DoorStartValues> start =
      runtime::ReadDoorWords(words, runtime::DoorKind::Finder);
  if (!start) return;
  Door d;
  d.start = std::move(*start);
  d.caller = d.start.caller;
  runtime::Colour().colourMode = d.caller.colourMode;
  StartUp(d);
  CommandLoop(d);
}

}  // namespace qov::transfer
