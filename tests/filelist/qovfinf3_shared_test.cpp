// QOVFINF3 beside an upload: a line the transfer door appends to the list
// (under the list's lock) while the sysop edits stays in the saved list.
#include <gtest/gtest.h>

#include "filelist/list_board.h"
#include "platform/file_lock.h"
#include "platform/files.h"
#include "reliability/sweep_support.h"

namespace qov::test {
namespace {

TEST(FileListBesideUploads, AnUploadDuringTheEditStays) {
  ListBoard area;
  area.File("A.ZIP", 1024);
  area.OldList(ListLineBytes("A.ZIP", 1, "the first file"));
  sweep::Child c;
  sweep::Child::Options o;
  o.argv = {"qovfinf3", "AREA"};
  o.cwd = area.board.dir();
  ASSERT_TRUE(c.Start(o));
  ASSERT_TRUE(c.WaitForOutput("Reading and sorting"));
  ASSERT_TRUE(c.WaitAsleep());
  const std::string upload = ListLineBytes("UP.ZIP", 3, "uploaded meanwhile", true);
  {
    const std::string list = area.board.Path("AREA/XXXXXXXX.XXX");
    platform::FileLock lock = platform::FileLock::Take(list);
    ASSERT_TRUE(lock);
    platform::File f = platform::OpenFile(list, platform::OpenMode::Append);
    ASSERT_TRUE(f.Write(upload));
  }
  // A description typed, so the list has changed and is saved.
  c.Send("Esome words\rQY");
  ASSERT_EQ(c.Wait(), 0) << c.output();
  std::string saved = area.List();
  ASSERT_GE(saved.size(), upload.size());
  EXPECT_EQ(saved.substr(saved.size() - upload.size()), upload) << saved;
  EXPECT_EQ(saved.find(upload), saved.size() - upload.size()) << "the upload's line twice";
  EXPECT_NE(saved.find("A       .ZIP"), std::string::npos) << saved;
}

}  // namespace
}  // namespace qov::test
