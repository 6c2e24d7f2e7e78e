// Each area's block is collected in memory and appended to the results file
// in large pieces; list files are streamed line by line, so a search takes
// the same memory for any size of board.
#include "finder/file_search.h"

#include <cstdio>
#include <cstring>

#include "finder/member_list.h"
#include "platform/dos_path.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/program_exit.h"
#include "platform/text_lines.h"
#include "runtime/caller_input.h"
#include "runtime/colour_output.h"

namespace qov::finder {
namespace {

constexpr std::size_t kListLineWidth = 129;
constexpr std::size_t kFlushSize = 256 * 1024;
// Lines between two looks at the console for a typed Ctrl-C.
constexpr unsigned kBreakPollLines = 512;

// The results file of one search, written block by block in large pieces.
class ResultsWriter {
 public:
  ResultsWriter(const std::string& path, MailbagAddition* copy)
      : path_(path), copy_(copy), buffer_(kFlushSize + kListLineWidth + 2, '\0') {}

  // The line and its end are written in place into the buffer.
  void Line(std::string_view text) {
    if (copy_) copy_->AddResultsLine(text);
    if (used_ + text.size() + 2 > buffer_.size()) {
      Flush();
      if (text.size() + 2 > buffer_.size()) buffer_.resize(text.size() + 2);
    }
    std::memcpy(buffer_.data() + used_, text.data(), text.size());
    used_ += text.size();
    buffer_[used_++] = '\r';
    buffer_[used_++] = '\n';
    if (used_ >= kFlushSize) Flush();
  }
  // Writes what is collected; false once a write has failed.
  bool Flush() {
    if (failed_ || used_ == 0) return !failed_;
    // The file is made with the first block, and stays open for the rest.
    if (!file_) file_ = platform::OpenFile(path_, platform::OpenMode::Append);
    if (!file_ || !file_.Write(buffer_.data(), used_)) failed_ = true;
    used_ = 0;
    return !failed_;
  }
  bool failed() const { return failed_; }

 private:
  std::string path_;
  MailbagAddition* copy_;
  platform::File file_;
  std::string buffer_;  // its first used_ bytes are waiting to be written
  std::size_t used_ = 0;
  bool failed_ = false;
};

// Copies an area's matching lines into its block. False when Ctrl-C or a
// failed write cut it short.
bool SearchList(const std::string& listPath, const runtime::SearchPattern& pattern, ResultsWriter& out,
                bool& areaFound) {
  platform::LineReader reader(listPath, kListLineWidth);
  std::string line;
  unsigned sincePoll = 0;
  // A text that begins with letters is looked for in whole stretches of the
  // list: only the lines that hold those letters are read one by one.
  const platform::WildcardPattern& compiled = pattern.compiled;
  const bool skipping = !pattern.matchAll && compiled.HasLeadingLiterals();
  auto place = [&compiled](std::string_view bytes) { return compiled.FirstPlace(bytes); };
  while (skipping ? reader.NextWith(line, place) : reader.Next(line)) {
    if (runtime::LineMatches(line, pattern)) {
      out.Line(line);
      areaFound = true;
    }
    // A skipped stretch comes back as an empty piece.
    if (++sincePoll == kBreakPollLines || (skipping && line.empty())) {
      sincePoll = 0;
      if (platform::HangupPending()) platform::ExitProgram(0);
      runtime::CheckBreak();
    }
    if (runtime::BreakFlag() || out.failed()) return false;
  }
  return true;
}

// One area's block. False when the search must stop.
bool SearchArea(const SearchSetup& setup, const FileArea& area, const runtime::SearchPattern& pattern,
                ResultsWriter& out, SearchOutcome& outcome) {
  Access access = DecideAccess(setup, area, outcome.missingMemberList);
  if (!outcome.missingMemberList.empty()) return false;
  out.Line("");
  out.Line(AreaHeaderLine(setup.areaLabel, area));
  if (IsRefused(access)) {
    if (std::string_view refusal = RefusalLine(access); !refusal.empty()) out.Line(refusal);
    return true;
  }
  if (access == Access::SearchableWithWarning && !setup.mailbagMode) out.Line(kLowLevelWarning);
  std::string listPath = AreaListPath(area);
  if (!platform::FileExists(listPath)) {
    out.Line("^X1 No File list found.");
    return true;
  }
  bool areaFound = false;
  bool complete = SearchList(listPath, pattern, out, areaFound);
  if (areaFound) outcome.found = true;
  if (!complete) return false;
  if (!areaFound) out.Line("^X1 No matching entries found.");
  return true;
}

}  // namespace

std::string AreaHeaderLine(std::string_view label, const FileArea& area) {
  char number[8];
  std::snprintf(number, sizeof number, "%2u", static_cast<unsigned>(area.areaNumber));
  std::string line(label);
  line += "^C0 ";
  line += number;
  line += ' ';
  line += area.areaName;
  return line;
}

std::string AreaListPath(const FileArea& area) {
  if (!area.listPath.empty()) return area.listPath;
  return platform::WithTrailingBackslash(area.areaDir) + "XXXXXXXX.XXX";
}

Access DecideAccess(const SearchSetup& setup, const FileArea& area, std::string& missingMemberList) {
  if (setup.edition == Edition::Standard) return DecideStandard(setup.callerLevel, area.minLevel);
  bool hasList = !area.memberList.empty();
  bool member = false;
  if (hasList && !setup.mailbagMode) {
    std::string path = setup.hostMainDir + area.memberList;
    MemberLookup lookup = IsMember(path, setup.callerText);
    if (lookup == MemberLookup::ListMissing) missingMemberList = path;
    member = lookup == MemberLookup::Member;
  }
  return DecideMemberList(setup.callerLevel, area.minLevel, hasList, member);
}

SearchOutcome RunSearch(const SearchSetup& setup, const runtime::SearchPattern& pattern) {
  SearchOutcome outcome;
  if (setup.colourMode) runtime::ResetColour();
  setup.scratch->Create();
  runtime::LineEnd();
  runtime::SetBreakFlag(false);
  runtime::WriteCoded("^X1Please wait. Searching.");
  setup.scratch->DeleteResults();

  const AreaTable& table = *setup.table;
  std::size_t end = setup.excludeCd ? table.firstCdArea : table.areas.size();
  const std::string& resultsFile = setup.scratch->resultsFile();
  ResultsWriter out(resultsFile, setup.mailbagCopy);
  for (std::size_t i = 0; i < end && i < kMaxAreas; ++i) {
    const FileArea& area = table.areas[i];
    if (area.areaDir.empty()) break;
    runtime::WriteDirect(".");
    runtime::Colour().terminal().Flush();  // the dots are the caller's sign of life
    runtime::SetBreakFlag(false);
    bool goOn = SearchArea(setup, area, pattern, out, outcome);
    // Each block is in the file before the next area is read.
    if (!out.Flush()) outcome.unwritable = resultsFile;
    if (!outcome.missingMemberList.empty() || !outcome.unwritable.empty()) break;
    if (runtime::BreakFlag() || !goOn) {
      runtime::WriteDirect("Ctrl-C");
      runtime::LineEnd();
      outcome.broken = true;
      break;
    }
  }
  return outcome;
}

}  // namespace qov::finder
