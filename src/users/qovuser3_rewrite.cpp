#include "users/qovuser3_rewrite.h"

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/file_lock.h"
#include "platform/files.h"
#include "platform/program_exit.h"
#include "users/user_record.h"

namespace qov::users {
namespace {

namespace pf = qov::platform;

constexpr std::size_t kReadRecords = 4096;
constexpr std::size_t kWriteAt = 1 << 18;

bool StopRequested() { return pf::BreakFlag() || pf::HangupPending(); }

// While the copy is made a break only sets the flag, so the temporary file
// is always removed or renamed; the program ends once that is done.
class BreakHold {
 public:
  BreakHold() {
    pf::SetBreakFlag(false);
    pf::SetBreakPolicy(pf::BreakPolicy::Flag);
  }
  ~BreakHold() { pf::SetBreakPolicy(pf::BreakPolicy::Exit); }
  BreakHold(const BreakHold&) = delete;
  BreakHold& operator=(const BreakHold&) = delete;
};

RewriteOutcome Copy(std::string_view path, const KeepRecord& keep, BreakDuringRewrite onBreak) {
  // Held until the new file is in place: a sign-up or a last call written
  // meanwhile would go into the old file and be lost with it.
  pf::FileLock lock = pf::FileLock::Take(path);
  if (!lock) return RewriteOutcome::Failed;
  pf::File source = pf::OpenFile(path, pf::OpenMode::Read);
  if (!source) return RewriteOutcome::Failed;
  pf::ReplaceFile target(path);
  if (!target.isOpen()) return RewriteOutcome::Failed;

  std::vector<std::uint8_t> in(kReadRecords * kUserRecordSize);
  std::string out;
  out.reserve(kWriteAt + in.size());
  std::size_t held = 0;  // bytes of a record not yet complete at the end of in
  std::uint64_t index = 0, dropped = 0;
  for (;;) {
    if (onBreak == BreakDuringRewrite::Abandon && StopRequested()) {
      target.Abandon();
      return RewriteOutcome::Unchanged;
    }
    long got = source.Read(in.data() + held, in.size() - held);
    if (got < 0) return RewriteOutcome::Failed;
    if (got == 0) break;
    held += static_cast<std::size_t>(got);
    std::size_t at = 0;
    for (; held - at >= kUserRecordSize; at += kUserRecordSize, ++index) {
      const std::uint8_t* record = in.data() + at;
      if (keep(index, record)) {
        out.append(reinterpret_cast<const char*>(record), kUserRecordSize);
      } else {
        ++dropped;
      }
    }
    held -= at;
    if (held > 0 && at > 0) std::copy(in.begin() + at, in.begin() + at + held, in.begin());
    if (out.size() >= kWriteAt) {
      if (!target.Write(out)) return RewriteOutcome::Failed;
      out.clear();
    }
  }
  if (dropped == 0) {
    target.Abandon();
    return RewriteOutcome::Unchanged;
  }
  // The short tail is no record; it stays as it was.
  out.append(reinterpret_cast<const char*>(in.data()), held);
  if (!target.Write(out) || !target.Commit()) return RewriteOutcome::Failed;
  return RewriteOutcome::Replaced;
}

}  // namespace

RewriteOutcome RewriteUserFile(std::string_view path, const KeepRecord& keep,
                               BreakDuringRewrite onBreak, const std::function<void()>& afterReplaced) {
  RewriteOutcome outcome;
  {
    BreakHold hold;
    outcome = Copy(path, keep, onBreak);
    if (outcome == RewriteOutcome::Replaced && afterReplaced) afterReplaced();
  }
  return outcome;
}

void EndIfStopped() {
  if (StopRequested()) pf::ExitProgram(0);
}

}  // namespace qov::users
