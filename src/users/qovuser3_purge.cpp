#include "users/qovuser3_purge.h"

#include "platform/program_exit.h"
#include "users/qovuser3_command_line.h"
#include "users/qovuser3_console.h"
#include "users/qovuser3_purge_rules.h"
#include "users/qovuser3_record_line.h"
#include "users/qovuser3_rewrite.h"
#include "users/user_record.h"

namespace qov::users {
namespace {

void FailedRewrite(const std::string& path) {
  Say("\r\nUnable to write " + path + ", no user has been removed.\r\n");
}

// "/N": one copy of the file without the expired users.
void PurgeWithoutAsking(const std::string& path, std::int32_t limit) {
  RewriteOutcome outcome = RewriteUserFile(
      path,
      [limit](std::uint64_t, const std::uint8_t* bytes) {
        if (!Expired(LastCallDateOf(bytes), limit)) return true;
        Say(NameColumn(DecodeUserRecord(bytes)) + " Killed.\r\n");
        return false;
      },
      BreakDuringRewrite::Abandon);
  if (outcome == RewriteOutcome::Failed) FailedRewrite(path);
}

// "/P": each removal the sysop confirms is on disk before the next question.
void PurgeAsking(const std::string& path, std::int32_t limit) {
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
      continue;
    }
    file.reset();
    const std::uint64_t gone = index;
    RewriteOutcome outcome = RewriteUserFile(
        path, [gone](std::uint64_t i, const std::uint8_t*) { return i != gone; },
        BreakDuringRewrite::Finish);
    if (outcome != RewriteOutcome::Replaced) {
      Say(" Not Killed.\r\n");
      FailedRewrite(path);
      return;
    }
    Say(" Killed.\r\n");
    // The next record moved into this place.
    file = UserFile::Open(path);
    if (file) file->SeekRecord(index);
  }
}

}  // namespace

void RunPurge(const std::string& path, const std::string& purgeSwitch,
              const platform::Date& today) {
  ParsedPurgeSwitch parsed = ParsePurgeSwitch(purgeSwitch);
  if (!parsed.value) {
    if (parsed.error == PurgeSwitchError::TooManyDays) {
      Say("\r\nToo many days back. Limit is 9999 days!\r\n");
    } else {
      Say(ToolUsage());
    }
    platform::ExitProgram(0);
  }
  std::int32_t limit =
      PurgeLimit(DayNumber(today.day, today.month, today.year), parsed.value->days);
  if (parsed.value->ask) {
    PurgeAsking(path, limit);
  } else {
    PurgeWithoutAsking(path, limit);
  }
  Say("\r\nNo more entries.\r\n");
  platform::ExitProgram(0);
}

}  // namespace qov::users
