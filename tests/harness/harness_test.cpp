/*
 * Checks the harness against a small shell script and standard programs: input, environment,
 * directory and exit code, the time limit, the faked clock, and the line ends and stamps of board
 * files.
 */
#include <gtest/gtest.h>

#include "harness/board.h"
#include "harness/harness.h"

using namespace qov::test;

TEST(Harness, RunsWithInputEnvironmentAndDirectory) {
  Board board;
  board.WriteScript("probe", "cat; echo \"$QOV_X\"; pwd; exit 7\n");
  RunSpec spec;
  spec.program = board.Path("probe");
  spec.input = "keys";
  spec.env = {{"QOV_X", "set"}};
  RunResult r = board.Run(spec);
  // cat copies "keys" without a line end, so the "set" from echo follows directly on the same
  // line.
  EXPECT_EQ(r.out, "keysset\n" + board.dir() + "\n");
  EXPECT_EQ(r.exitCode, 7);
  EXPECT_FALSE(r.timedOut);
}

TEST(Harness, TimeLimitKillsAHangingProgram) {
  RunSpec spec;
  spec.program = "/bin/sleep";
  spec.args = {"20"};
  spec.timeoutMs = 200;
  RunResult r = RunBinary(spec);
  EXPECT_TRUE(r.timedOut);
}

TEST(Harness, FakeTimeSetsTheClock) {
  RunSpec spec;
  spec.program = "/bin/date";
  spec.args = {"+%Y-%m-%d %H:%M"};
  spec.fakeTime = "1990-05-31 18:30:00";
  EXPECT_EQ(RunBinary(spec).out, "1990-05-31 18:30\n");
}

TEST(Harness, BoardWritesCrLfTextAndStamps) {
  Board board;
  board.WriteText("SUB/A.TXT", {"one", "two"});
  EXPECT_EQ(board.Read("SUB/A.TXT"), "one\r\ntwo\r\n");
  board.SetStamp("SUB/A.TXT", 1999, 12, 31, 23, 59);
  RunSpec spec;
  spec.program = "/bin/date";
  spec.args = {"-r", board.Path("SUB/A.TXT"), "+%Y%m%d%H%M"};
  // date -r prints the file's modification time in local time, the same zone SetStamp used, so the
  // result doesn't depend on the machine's zone.
  EXPECT_EQ(board.Run(spec).out, "199912312359\n");
}
