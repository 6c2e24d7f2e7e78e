// The logon dialogue. Everything the caller types is taken as data: names
// are checked before they are stored, passwords are never echoed, logged or
// shown, and the shell gets its words as separate arguments.
#include "node/logon.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <set>
#include <vector>

#include "node/guard_log.h"
#include "node/line_terminal.h"
#include "node/logon_report.h"
#include "node/logon_limits.h"
#include "node/logon_rules.h"
#include "messages/reader_areas.h"
#include "node/rights_lists.h"
#include "platform/ascii.h"
#include "platform/cp437.h"
#include "platform/dos_path.h"
#include "platform/files.h"
#include "platform/system.h"
#include "runtime/caller_input.h"
#include "runtime/colour_output.h"
#include "runtime/shell_words.h"
#include "runtime/system_error.h"
#include "users/user_file_writes.h"
#include "users/user_record.h"

namespace qov::node {
namespace {

using runtime::LineEnd;
using runtime::WriteCoded;

constexpr int kProbeTimeoutMs = 2000;
constexpr int kPasswordTries = 3;
constexpr int kNewPasswordTries = 5;
constexpr int kNameTries = 5;
constexpr long long kDayMs = 86400LL * 1000;

LineTerminal& Line() {
  static LineTerminal line;
  return line;
}

std::string Upper(std::string_view s) { return platform::AsciiUpper(s); }

// A UTF-8 terminal shows the three bytes of one box-drawing character as one
// character, a CP437 terminal as three; the cursor's column tells which.
// Nothing comes back from a terminal that does not know the question.
std::optional<bool> ProbeUtf8() {
  LineTerminal& line = Line();
  line.WriteRaw("\r\xe2\x94\x80\x1b[6n");
  std::optional<CursorReport> report;
  std::string got = line.ReadRaw(kProbeTimeoutMs, [&report](const std::string& bytes) {
    for (std::size_t at = bytes.find('\x1b'); at != std::string::npos; at = bytes.find('\x1b', at + 1)) {
      if ((report = ParseCursorReport(std::string_view(bytes).substr(at)))) return true;
    }
    return false;
  });
  line.WriteRaw("\r   \r");
  // Keys typed ahead are keys still; the report itself is not.
  if (report) {
    std::size_t at = got.find("\x1b[");
    while (at != std::string::npos && !ParseCursorReport(std::string_view(got).substr(at))) {
      at = got.find("\x1b[", at + 1);
    }
    if (at != std::string::npos) got.erase(at, report->length);
  }
  line.PushKeys(got);
  if (!report) return std::nullopt;
  line.WriteRaw("\x1b[K");
  return report->column == 2;
}

// Y, N, or RETURN for the default; the answer is echoed.
bool AskDefault(std::string_view prompt, bool yes) {
  WriteCoded(prompt);
  WriteCoded(yes ? " [Y/n] " : " [y/N] ");
  for (;;) {
    int key = runtime::ReadPlainKey();
    if (key == '\r') break;
    if (key == 'y' || key == 'Y') {
      yes = true;
      break;
    }
    if (key == 'n' || key == 'N') {
      yes = false;
      break;
    }
  }
  runtime::WriteDirect(yes ? "Y" : "N");
  LineEnd();
  return yes;
}

// A line typed without echo: printable characters while there is room,
// BS rubs out, RETURN ends it.
std::string ReadHidden(std::size_t size) {
  std::string text;
  for (;;) {
    int key = runtime::ReadPlainKey();
    if (key == '\r') break;
    if (key == '\b') {
      if (!text.empty()) text.pop_back();
    } else if (key >= 32 && key < 127 && text.size() < size) {
      text += static_cast<char>(key);
    }
  }
  LineEnd();
  return text;
}

// A name as the caller types it, in the board's code page: a UTF-8
// caller's letters (JÖRG) become the code page's bytes, a CP437 caller's
// come as they are. Printable characters while there is room, BS rubs out a
// whole character, RETURN ends it; the blanks around it are dropped.
std::string AskName(std::string_view prompt, std::size_t size) {
  WriteCoded(prompt);
  LineTerminal& line = Line();
  std::string typed;   // as the terminal sent it
  std::size_t characters = 0;
  auto continuation = [&](char c) { return line.utf8() && (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
  for (;;) {
    int key = runtime::ReadPlainKey();
    if (key == '\r') break;
    if (key == '\b') {
      if (typed.empty()) continue;
      while (!typed.empty() && continuation(typed.back())) typed.pop_back();
      if (!typed.empty()) typed.pop_back();
      --characters;
      line.WriteRaw("\b \b");
      continue;
    }
    if (key < 32 || key == 127 || key > 255) continue;
    char c = static_cast<char>(key);
    if (continuation(c)) {
      // The rest of a character already counted.
      if (typed.empty()) continue;
      typed += c;
      line.WriteRaw(std::string(1, c));
      continue;
    }
    if (characters >= size) continue;
    typed += c;
    ++characters;
    if (line.utf8()) {
      line.WriteRaw(std::string(1, c));
    } else {
      runtime::PutChar(c);
    }
  }
  LineEnd();
  std::string name = line.utf8() ? platform::Utf8ToCp437(typed) : typed;
  return std::string(platform::TrimBlanks(name));
}

void ShowText(const std::string& file) {
  if (file.empty() || !platform::FileExists(file)) return;
  runtime::ShowFile(file);
}

// Appends one line to a shared log in one write.
void AppendLine(const std::string& path, const std::string& line) {
  platform::File f = platform::OpenFile(path, platform::OpenMode::Append);
  if (f) (void)f.Write(line);  // a log that cannot be written loses the line, nothing else
}

// Milliseconds of the wall clock, which every node shares.
long long NowMillis() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// The book keeps what the longest of its windows needs.
long long BookKeep(const NodeConfig& config) {
  return std::max<long long>(config.failWindowSeconds * 1000LL, kDayMs);
}

// A hang-up waits while a typed password is checked and its failure
// counted and logged: the node ends a call's processes only after a grace
// time, so a guess sent just before hanging up is counted all the same.
class HangUpHeld {
 public:
  HangUpHeld() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGHUP);
    sigaddset(&set, SIGTERM);
    sigprocmask(SIG_BLOCK, &set, &saved_);
  }
  ~HangUpHeld() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }
  HangUpHeld(const HangUpHeld&) = delete;
  HangUpHeld& operator=(const HangUpHeld&) = delete;

 private:
  sigset_t saved_;
};

void Guard(const NodeConfig& config, const LogonPlace& place, const std::string& event) {
  WriteGuardLine(config, {place.address, place.node}, event);
}

std::string FromText(const LogonPlace& place) {
  return place.address.empty() ? std::string() : " from " + place.address;
}

// A line in SYSTEM.ERR with the time and the caller's address. One address
// gets only so many lines a day; the first one over says that the rest are
// left out, so a caller who reconnects without end cannot fill the disk.
void LogSystemError(const NodeConfig& config, const LogonPlace& place, std::string_view text,
                    std::string_view object) {
  std::string said(text);
  if (!place.address.empty() && config.errorLinesPerDay > 0) {
    long long now = NowMillis();
    int before = 0;
    UpdateLimitBook(config.nodeDir, now, BookKeep(config), [&](std::vector<LimitEvent>& events) {
      before = CountSince(events, LimitKind::ErrorLine, place.address, now - kDayMs);
      if (before > config.errorLinesPerDay) return false;
      events.push_back({now, LimitKind::ErrorLine, place.address});
      return true;
    });
    if (before > config.errorLinesPerDay) return;
    if (before == config.errorLinesPerDay) {
      said = "Further lines are left out today for these calls";
      object = {};
    }
  }
  std::string when = runtime::FormatDate() + " " + ClockText(platform::Now());
  std::string line = runtime::SystemErrorLine("QOVNODE", when, said, platform::InertText(object));
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) line.pop_back();
  AppendLine(config.hostMainDir + "SYSTEM.ERR", line + FromText(place) + "\r\n");
}

// True when the caller may not sign up with this name: a list grants it
// something, or a purge removed it not long ago.
bool NameReserved(const NodeConfig& config, const LogonPlace& place, const std::string& name) {
  RightsPlaces places{config.hostMainDir, place.boardDir, config.messConfig};
  if (!ListsNaming(FindRightsLists(places), name).empty()) return true;
  return RecentlyPurged(config.hostMainDir, name, config.quarantineDays, platform::Today());
}

// Failed passwords for the caller's address and the name within the window.
struct FailCount {
  int byAddress = 0, byName = 0;
  long long latest = 0;  // the latest failure of either, 0: none
};

FailCount CountFails(const NodeConfig& config, const LogonPlace& place, const std::string& name,
                     std::optional<LimitEvent> add) {
  FailCount n;
  long long now = NowMillis();
  std::string key = BlanklessUpper(name);
  UpdateLimitBook(config.nodeDir, now, BookKeep(config), [&](std::vector<LimitEvent>& events) {
    if (add) {
      events.push_back({now, LimitKind::FailedByName, key});
      if (!place.address.empty()) events.push_back({now, LimitKind::FailedByAddress, place.address});
    }
    long long since = now - config.failWindowSeconds * 1000LL;
    n.byName = CountSince(events, LimitKind::FailedByName, key, since);
    n.latest = LatestOf(events, LimitKind::FailedByName, key).value_or(0);
    if (!place.address.empty()) {
      n.byAddress = CountSince(events, LimitKind::FailedByAddress, place.address, since);
      n.latest = std::max(n.latest, LatestOf(events, LimitKind::FailedByAddress, place.address).value_or(0));
    }
    return add.has_value();
  });
  return n;
}

bool OverFailLimit(const NodeConfig& config, const FailCount& n) {
  return (config.failsPerAddress > 0 && n.byAddress >= config.failsPerAddress) ||
         (config.failsPerName > 0 && n.byName >= config.failsPerName);
}

void SayTryLater() {
  WriteCoded("^X1Too many failed logons. Please try again later.^C0");
  LineEnd();
}

// The record the caller's name reaches, read without a lock in one pass
// over the file.
std::optional<users::UserRecord> FindCaller(const NodeConfig& config, std::string_view first,
                                            std::string_view last) {
  auto file = users::UserFile::Open(users::UserFilePath(config.hostMainDir), false);
  if (!file) return std::nullopt;
  return file->FindCaller(first, last);
}

enum class SignUp { Done, Again };

void SayProblem(const std::string& problem) {
  WriteCoded("^X1");
  runtime::WriteDirect(problem);
  WriteCoded("^C0");
  LineEnd();
}

SignUp RunSignUp(const NodeConfig& config, const LogonPlace& place, const std::string& first,
                 const std::string& last, bool colour, users::UserRecord& out) {
  if (auto problem = SignUpNameProblem(first, last)) {
    SayProblem(*problem);
    return SignUp::Again;
  }
  std::string name = Upper(first + " " + last);
  // The same words whichever list holds the name, or a purge.
  if (NameReserved(config, place, name)) {
    Guard(config, place, "sign-up refused, a reserved name, for " + LogName(name));
    SayProblem("That name cannot be taken here. Please choose another.");
    return SignUp::Again;
  }
  if (!place.address.empty() && config.signUpsPerDay > 0) {
    int made = 0;
    long long now = NowMillis();
    UpdateLimitBook(config.nodeDir, now, BookKeep(config), [&](std::vector<LimitEvent>& events) {
      made = CountSince(events, LimitKind::SignUp, place.address, now - kDayMs);
      return false;
    });
    if (made >= config.signUpsPerDay) {
      Guard(config, place, "too many sign-ups, refused for " + LogName(name));
      SayProblem("No more new callers can sign up from your address today. Please try again later.");
      return SignUp::Again;
    }
  }
  ShowText(config.newUserText);
  std::string password;
  for (int tries = 0; tries < kNewPasswordTries && password.empty(); ++tries) {
    WriteCoded("^X3Choose a password (" + std::to_string(config.minPassword) + " to 17 characters): ^C0");
    std::string one = ReadHidden(users::kPasswordSize);
    if (auto problem = PasswordProblem(one, first, last, config.minPassword)) {
      SayProblem(*problem);
      continue;
    }
    WriteCoded("^X3Type it once more: ^C0");
    std::string two = ReadHidden(users::kPasswordSize);
    if (Upper(one) != Upper(two)) {
      WriteCoded("^X1The two did not match.^C0");
      LineEnd();
      continue;
    }
    password = Upper(one);
  }
  if (password.empty()) return SignUp::Again;
  bool hotKeys = AskDefault("^X3Menu commands by single keys, without RETURN?^C0", true);

  users::UserRecord r;
  r.name = name;
  r.password = password;
  r.validationLevel = static_cast<std::uint8_t>(config.newUserLevel);
  r.ansi = colour;
  r.hotKeys = hotKeys;
  platform::Date today = platform::Today();
  r.lastCallDate = platform::PackedDate::FromYmd(today.year, today.month, today.day);
  // The name is checked once more under the user file's lock, held only for
  // that and the append.
  users::AddOutcome added = users::AddUser(users::UserFilePath(config.hostMainDir), r);
  if (added == users::AddOutcome::NameTaken) {
    WriteCoded("^X1That name was taken a moment ago.^C0");
    LineEnd();
    return SignUp::Again;
  }
  if (added != users::AddOutcome::Added) {
    LogSystemError(config, place,
                   std::string("Unable to add a new caller (") + std::strerror(users::LastWriteError()) + ") to",
                   "USER.HST");
    WriteCoded("^X1Sorry, new callers cannot be added just now.^C0");
    LineEnd();
    Line().Sleep(1000);
    Line().EndProgram();
  }
  if (!place.address.empty()) {
    long long now = NowMillis();
    UpdateLimitBook(config.nodeDir, now, BookKeep(config), [&](std::vector<LimitEvent>& events) {
      events.push_back({now, LimitKind::SignUp, place.address});
      return true;
    });
  }
  Guard(config, place, "sign-up of " + LogName(r.name));
  out = r;
  return SignUp::Done;
}

bool CheckPassword(const NodeConfig& config, const LogonPlace& place, const users::UserRecord& r) {
  // A record without a password would let anyone in who knows the name:
  // such a caller is refused until the sysop gives the record one.
  if (platform::TrimBlanks(r.password).empty()) {
    LogSystemError(config, place,
                   "No password in the user record on node " + std::to_string(place.node) + " for", r.name);
    WriteCoded("^X1Your record has no password yet. Please ask the sysop to set one.^C0");
    LineEnd();
    return false;
  }
  FailCount fails = CountFails(config, place, r.name, std::nullopt);
  for (int tries = 1; tries <= kPasswordTries; ++tries) {
    if (OverFailLimit(config, fails)) {
      Guard(config, place, "too many failed logons, refused for " + LogName(r.name));
      SayTryLater();
      return false;
    }
    {
      HangUpHeld held;
      WriteCoded("^X3Password: ^C0");
      std::string typed = ReadHidden(users::kPasswordSize);
      // A guess after a recent failure waits out that failure's pause
      // first, on whichever node it comes: hanging up saves nothing.
      long long waitMs = std::min<long long>(fails.latest + config.failPauseMs - NowMillis(), config.failPauseMs);
      if (fails.latest > 0 && waitMs > 0) Line().Sleep(static_cast<int>(waitMs));
      if (Upper(typed) == Upper(r.password)) return true;
      fails = CountFails(config, place, r.name, LimitEvent{});
      Guard(config, place, "wrong password for " + LogName(r.name));
    }
    // The pause comes before the answer.
    Line().Sleep(config.failPauseMs);
    WriteCoded("^X1Wrong password.^C0");
    LineEnd();
  }
  LogSystemError(config, place, "Three wrong passwords on node " + std::to_string(place.node) + " for",
                 r.name);
  WriteCoded("^X1Three wrong passwords. Good-bye.^C0");
  LineEnd();
  return false;
}

// The caller's messages that he has not received yet, counted as the
// message door counts them, on every base the board's message settings
// name (an area that two of them name counts once).
std::size_t NewMail(const NodeConfig& config, const LogonPlace& place, const ShellCaller& caller) {
  RightsPlaces places{config.hostMainDir, place.boardDir, config.messConfig};
  std::set<std::string> counted;
  std::size_t waiting = 0;
  for (const std::string& path : MessageConfigs(places)) {
    std::optional<std::vector<std::string>> lines = messages::ReadSettingLines(path);
    std::optional<messages::Settings> settings = lines ? messages::ParseSettings(*lines) : std::nullopt;
    if (!settings) continue;
    messages::Reader reader =
        messages::ReaderOf(*settings, caller.name, static_cast<std::uint16_t>(std::max(caller.level, 0)));
    std::vector<messages::OpenArea> areas;
    for (messages::OpenArea& a : messages::ReadableAreas(*settings, reader)) {
      std::string index = platform::ResolvePath(a.dirs.indexDirectory).value_or(a.key());
      if (counted.insert(index).second) areas.push_back(std::move(a));
    }
    waiting += messages::NewMessagesTo(reader, areas);
  }
  return waiting;
}

[[noreturn]] void StartShell(const NodeConfig& config, const LogonPlace& place, const ShellCaller& caller) {
  std::vector<std::string> words = runtime::WriteShellWords(ShellCallerInfoOf(caller));
  std::string report = LogonReportLine(caller.name);
  (void)!::write(place.reportFd, report.data(), report.size());  // the node only logs less without it
  // New mail is told before the menu clears the screen, and waits for him.
  if (std::size_t waiting = NewMail(config, place, caller); waiting > 0) {
    LineEnd();
    WriteCoded("^X3" + messages::NewMailNotice(waiting) + "^C0");
    LineEnd();
    runtime::WaitReturn();
  }
  Line().Flush();

  std::vector<char*> argv;
  std::string program = place.shellProgram;
  argv.push_back(program.data());
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  if (!place.boardDir.empty() && chdir(place.boardDir.c_str()) != 0) {
    LogSystemError(config, place, "Unable to enter the board directory", place.boardDir);
  } else {
    execv(program.c_str(), argv.data());
    LogSystemError(config, place, "Unable to start ", program);
  }
  WriteCoded("^X1The board cannot be reached just now. Please call again later.^C0");
  LineEnd();
  Line().Sleep(1000);
  _exit(1);
}

}  // namespace

void RunLogon(const NodeConfig& config, const LogonPlace& place) {
  LineTerminal& line = Line();
  runtime::Colour() = runtime::ColourOutput(&line);
  runtime::SetErrorLogDirectory(config.hostMainDir);

  std::optional<bool> utf8 = ProbeUtf8();
  line.WriteRaw("Welcome. Node " + std::to_string(place.node) + ".\r\n\r\n");
  bool colour = AskDefault("Does your terminal show ANSI colours?", utf8.has_value());
  bool useUtf8 = utf8 ? *utf8 : AskDefault("Is your terminal set to UTF-8?", false);
  line.SetUtf8(useUtf8);
  // Said either way, so the tools never fall back on the node's own locale.
  setenv("QOV_CHARSET", useUtf8 ? "utf-8" : "cp437", 1);
  runtime::Colour().colourMode = colour;
  runtime::LoadColourSchemes(config.hostMainDir);
  LineEnd();
  ShowText(config.welcomeText);

  for (int round = 0; round < kNameTries; ++round) {
    std::string first = AskName("^X3Your first name: ^C0", users::kNameSize);
    if (first.empty()) continue;
    std::string last = AskName("^X3Your last name: ^C0", users::kNameSize);
    ShellCaller caller;
    caller.colour = colour;
    caller.hostVersion = config.hostVersion;
    caller.node = place.node;
    if (std::optional<users::UserRecord> r = FindCaller(config, first, last)) {
      if (!CheckPassword(config, place, *r)) line.EndProgram();
      caller.name = r->name;
      caller.hotKeys = r->hotKeys;
      caller.lastCall = r->lastCallDate;
      caller.level = r->validationLevel;
      StartShell(config, place, caller);
    }
    Guard(config, place, "unknown name " + LogName(first + " " + last));
    if (!config.newUsers) {
      WriteCoded("^X1No caller of that name is known here.^C0");
      LineEnd();
      continue;
    }
    if (!AskDefault("^X3No caller of that name is known here. Sign up as a new caller?^C0", false)) {
      continue;
    }
    users::UserRecord made;
    if (RunSignUp(config, place, first, last, colour, made) == SignUp::Again) continue;
    caller.name = made.name;
    caller.hotKeys = made.hotKeys;
    caller.newUser = true;
    caller.lastCall = made.lastCallDate;
    caller.level = made.validationLevel;
    StartShell(config, place, caller);
  }
  WriteCoded("^X1Good-bye.^C0");
  LineEnd();
  line.EndProgram();
  _exit(0);
}

}  // namespace qov::node
