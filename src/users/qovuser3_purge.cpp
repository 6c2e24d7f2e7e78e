#include "users/qovuser3_purge.h"

#include <string>
#include <vector>

#include "platform/batch_run.h"
#include "platform/file_lock.h"
#include "platform/program_exit.h"
#include "users/qovuser3_command_line.h"
#include "users/qovuser3_console.h"
#include "users/qovuser3_purge_rules.h"
#include "users/qovuser3_record_line.h"
#include "users/qovuser3_rewrite.h"
#include "users/user_file_writes.h"
#include "users/user_record.h"

namespace qov::users {
namespace {

std::string FailedRewriteText(const std::string& path, std::string_view what) {
  return "\r\nUnable to write " + path + ", " + std::string(what) + ".\r\n";
}

// "/N": one copy of the file without the expired users. The names are
// listed only once the new file is in place, so the output never claims a
// removal that a break, a hang-up or a full disk undid.
// The follow-up's lines for the removed names (none without a follow-up).
std::vector<std::string> FollowUpLines(const RemovalFollowUp& followUp, const std::vector<std::string>& names) {
  if (!followUp || names.empty()) return {};
  return followUp(names);
}

void SayLines(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) Say(line + "\r\n");
}

void PurgeWithoutAsking(const std::string& path, std::int32_t limit, const RemovalFollowUp& followUp) {
  std::vector<std::string> removed, followLines;
  RewriteOutcome outcome = RewriteUserFile(
      path,
      [limit, &removed](std::uint64_t, const std::uint8_t* bytes) {
        if (!Expired(LastCallDateOf(bytes), limit)) return true;
        removed.push_back(NameColumn(DecodeUserRecord(bytes)));
        return false;
      },
      BreakDuringRewrite::Abandon, [&] { followLines = FollowUpLines(followUp, removed); });
  if (outcome == RewriteOutcome::Failed) {
    EndIfStopped();
    std::string text = FailedRewriteText(path, "no user has been removed");
    Say(text);
    platform::FailRun(text);
  }
  if (outcome == RewriteOutcome::Replaced) {
    for (const std::string& name : removed) Say(name + " Killed.\r\n");
    SayLines(followLines);
  }
  EndIfStopped();
}

// "/P": each removal the sysop confirms is on disk before the next question.
void PurgeAsking(const std::string& path, std::int32_t limit, const RemovalFollowUp& followUp) {
  std::optional<UserFile> file = UserFile::Open(path);
  std::uint64_t index = 0;
  UserRecord record;
  while (file && file->Next(record)) {
    if (!Expired(record.lastCallDate, limit)) {
      ++index;
      continue;
    }
    std::string name = NameColumn(record);
    Say(name + " Kill entry (Y/N) ? : N\b");
    bool kill = WaitForKey("YN\r") == 'Y';
    Say(std::string(kClearLine) + name);
    if (!kill) {
      Say(" Not Killed.\r\n");
      ++index;
      // A removal by another program meanwhile put a new file in place.
      if (!platform::StillNamedBy(file->file(), path)) {
        file = UserFile::Open(path);
        if (file) file->SeekRecord(index);
      }
      continue;
    }
    file.reset();
    // The user the sysop saw, wherever he stands now, and only while he is
    // still one to remove: he may have called meanwhile.
    bool removed = false;
    std::vector<std::string> followLines;
    RewriteOutcome outcome = RewriteUserFile(
        path,
        [&](std::uint64_t, const std::uint8_t* bytes) {
          if (removed || !SameUser(bytes, record) || !Expired(LastCallDateOf(bytes), limit)) return true;
          removed = true;
          return false;
        },
        BreakDuringRewrite::Finish, [&] { followLines = FollowUpLines(followUp, {name}); });
    if (outcome == RewriteOutcome::Unchanged) {
      Say(" Not Killed.\r\n");
      EndIfStopped();
      file = UserFile::Open(path);
      if (file) file->SeekRecord(++index);
      continue;
    }
    if (outcome != RewriteOutcome::Replaced) {
      // The removals confirmed before this one are saved.
      Say(" Not Killed.\r\n" + FailedRewriteText(path, "this user has not been removed"));
      EndIfStopped();
      return;
    }
    Say(" Killed.\r\n");
    SayLines(followLines);
    EndIfStopped();
    // The next record moved into this place.
    file = UserFile::Open(path);
    if (file) file->SeekRecord(index);
  }
}

}  // namespace

void RunPurge(const std::string& path, const std::string& purgeSwitch,
              const platform::Date& today, const RemovalFollowUp& followUp) {
  ParsedPurgeSwitch parsed = ParsePurgeSwitch(purgeSwitch);
  if (!parsed.value) {
    std::string text = parsed.error == PurgeSwitchError::TooManyDays
                           ? "\r\nToo many days back. Limit is 9999 days!\r\n"
                           : ToolUsage();
    Say(text);
    // "/N" runs from batch files and cron: a refused switch is a failed run.
    if (!parsed.ask) {
      platform::FailRun(parsed.error == PurgeSwitchError::TooManyDays ? text : purgeSwitch + " needs the number of days, as in /N:365",
                        platform::kExitBadCommand);
    }
    platform::ExitProgram(0);
  }
  std::int32_t limit =
      PurgeLimit(DayNumber(today.day, today.month, today.year), parsed.value->days);
  if (parsed.value->ask) {
    PurgeAsking(path, limit, followUp);
  } else {
    PurgeWithoutAsking(path, limit, followUp);
  }
  Say("\r\nNo more entries.\r\n");
  platform::ExitProgram(0);
}

}  // namespace qov::users
