// QOVLAST3 run on a small board: the call log in LOGS, the template and the
// bulletin in OUT; the bulletin, the template and the console checked byte
// for byte.
#include <gtest/gtest.h>

#include "harness/board.h"

using qov::test::Board;
using qov::test::RunResult;
using qov::test::RunSpec;

namespace {

const std::string kStart = "QOVLAST3 v3.56\r\n";
const std::string kQuestion =
    "\r\nAre you sure you want to total the number of callers in HOST.LOG? Y/N ";

std::string Logon(const std::string& time, const std::string& name) {
  std::string line = time;
  line.resize(11, ' ');
  line += "| " + name;
  line.resize(54, ' ');
  return line + " 2400 BAUD\r\n";
}

std::string Elapsed(const std::string& hours, const std::string& minutes) {
  std::string line = "15:12 | Elapsed";
  line.resize(6 + 40, ' ');
  return line + hours + ":" + minutes + "\r\n";
}

// A log of earlier calls ending with one by the given caller.
std::string Log(const std::string& time, const std::string& name, const std::string& hours = "01",
                const std::string& minutes = "07") {
  return Logon("09:00 31/05", "EARLY CALLER") + "Read messages\r\n" + Elapsed("00", "12") +
         Logon(time, name) + "Downloaded QOV.ZIP\r\n" + Elapsed(hours, minutes);
}

struct Last3Board : Board {
  Last3Board() {
    MakeDir("LOGS");
    MakeDir("OUT");
  }
  RunResult Last3(std::vector<std::string> args, const std::string& keys = "") const {
    RunSpec spec;
    spec.program = "qovlast3";
    spec.args = std::move(args);
    spec.input = keys;
    return Run(spec);
  }
};

TEST(Qovlast3, FixedTextWithoutTemplate) {
  struct Case {
    std::vector<std::string> args;
    std::string bulletin;
  } cases[] = {
      {{"LOGS", "OUT"},
       "\r\nThe last caller was JOHN SMITH\r\nwho logged on at 14:05 31/05 for 67 Mins."},
      {{"logs", "out", "/n"}, "\r\nThe last caller was JOHN SMITH\r\nwho logged on at 14:05 31/05"},
      {{"LOGS,OUT,/Nothing"}, "\r\nThe last caller was JOHN SMITH\r\nwho logged on at 14:05 31/05"},
      // With four words the third has no effect, whatever it is.
      {{"LOGS", "OUT", "/N", "/T"},
       "\r\nThe last caller was JOHN SMITH\r\nwho logged on at 14:05 31/05 for 67 Mins."},
      {{"LOGS", "OUT", "junk", "more"},
       "\r\nThe last caller was JOHN SMITH\r\nwho logged on at 14:05 31/05 for 67 Mins."},
  };
  for (const Case& c : cases) {
    Last3Board b;
    b.WriteBytes("LOGS/HOST.LOG", Log("14:05 31/05", "JOHN SMITH"));
    RunResult r = b.Last3(c.args);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, kStart) << c.args[0];
    EXPECT_EQ(b.Read("OUT/LASTCALL.TXT"), c.bulletin) << c.args[0];
  }
}

TEST(Qovlast3, TemplateWithoutCounterLine) {
  Last3Board b;
  b.WriteBytes("LOGS/HOST.LOG", Log("14:05 31/05", "JOHN SMITH"));
  const std::string cnf = "%first %LAST was on for %DURATION minutes\r\nCaller %CALLERNUM, at %Time\r\n";
  b.WriteBytes("OUT/QOVLAST3.CNF", cnf);
  RunResult r = b.Last3({"LOGS", "OUT"});
  EXPECT_EQ(r.out, kStart);
  EXPECT_EQ(b.Read("OUT/LASTCALL.TXT"),
            "JOHN SMITH was on for 67 minutes\r\nCaller , at 14:05 31/05\r\n\r\n");
  EXPECT_EQ(b.Read("OUT/QOVLAST3.CNF"), cnf);
}

// A name a caller chose reaches the next callers as text: no control byte
// and no code of it acts, while the template's own codes keep working.
TEST(Qovlast3, TheCallersNameGoesInInert) {
  const std::string name = "^ZED \x1b[2J^P\x07";
  for (bool withTemplate : {true, false}) {
    Last3Board b;
    b.WriteBytes("LOGS/HOST.LOG", Log("14:05 31/05", name));
    if (withTemplate) b.WriteBytes("OUT/QOVLAST3.CNF", "^X3%FIRST and %LAST^C0\r\n");
    EXPECT_EQ(b.Last3({"LOGS", "OUT"}).exitCode, 0);
    EXPECT_EQ(b.Read("OUT/LASTCALL.TXT"),
              withTemplate ? "^X3^^ZED and _[2J^^P_^C0\r\n\r\n"
                           : "\r\nThe last caller was ^^ZED _[2J^^P_\r\nwho logged on at 14:05 31/05 for 67 Mins.");
  }
}

TEST(Qovlast3, TheSameCallIsCountedOnce) {
  Last3Board b;
  b.WriteBytes("LOGS/HOST.LOG", Log("14:05 31/05", "JOHN SMITH"));
  const std::string cnf = "Caller number %CALLERNUM was %FIRST\r\nNC:41     JOHN SMITH 14:05\r\n";
  b.WriteBytes("OUT/QOVLAST3.CNF", cnf);
  for (int run = 0; run < 2; ++run) {
    b.Last3({"LOGS", "OUT"});
    EXPECT_EQ(b.Read("OUT/LASTCALL.TXT"), "Caller number 41 was JOHN\r\n");
    EXPECT_EQ(b.Read("OUT/QOVLAST3.CNF"), cnf);
  }
}

TEST(Qovlast3, ANewCallRewritesTheCounterLineInPlace) {
  Last3Board b;
  b.WriteBytes("LOGS/HOST.LOG", Log("16:20 31/05", "JANE DOE"));
  b.WriteBytes("OUT/QOVLAST3.CNF",
               "Caller number %CALLERNUM was %FIRST\r\n"
               "nc:41     JOHN SMITH 14:05 31/05 and a long old tail\r\n"
               "kept\r\n");
  b.Last3({"LOGS", "OUT"});
  EXPECT_EQ(b.Read("OUT/LASTCALL.TXT"), "Caller number 42 was JANE\r\n");
  // The new line is shorter: what stood after it stays.
  EXPECT_EQ(b.Read("OUT/QOVLAST3.CNF"),
            "Caller number %CALLERNUM was %FIRST\r\n"
            "NC:42     JANE DOE 16:20 31/05\r\n"
            " and a long old tail\r\n"
            "kept\r\n");
}

TEST(Qovlast3, CounterGrowsPastFourDigits) {
  Last3Board b;
  b.WriteBytes("OUT/QOVLAST3.CNF", "#%CALLERNUM\r\nNC:9999\r\n");
  b.WriteBytes("LOGS/HOST.LOG", Log("10:00", "AL BUNDY"));
  b.Last3({"LOGS", "OUT"});
  EXPECT_EQ(b.Read("OUT/LASTCALL.TXT"), "#10000\r\n");
  EXPECT_EQ(b.Read("OUT/QOVLAST3.CNF"), "#%CALLERNUM\r\nNC:10000  AL BUNDY 10:00\r\n");
  b.WriteBytes("LOGS/HOST.LOG", Log("10:30", "PEG BUNDY"));
  b.Last3({"LOGS", "OUT"});
  EXPECT_EQ(b.Read("OUT/LASTCALL.TXT"), "#10001\r\n");
  EXPECT_EQ(b.Read("OUT/QOVLAST3.CNF"), "#%CALLERNUM\r\nNC:10001  PEG BUNDY 10:30\r\n");
}

TEST(Qovlast3, TotalCountsTheCallsOnce) {
  Last3Board b;
  // Three calls; "BAUD" before position 55 is no call.
  b.WriteBytes("LOGS/HOST.LOG", "Line speed 9600 BAUD, not a call\r\n" +
                                    Log("14:05 31/05", "JOHN SMITH") +
                                    Logon("14:40", "NEW CALLER") + Elapsed("00", "03"));
  b.WriteBytes("OUT/QOVLAST3.CNF", "Caller %CALLERNUM");
  // Ctrl-C and other keys are ignored while the question waits.
  RunResult r = b.Last3({"LOGS", "OUT", "/t"}, "\x03x\x1b[Ay");
  EXPECT_EQ(r.out, kStart + kQuestion + "\r\nTotal number of callers in HOST.LOG = 3\r\n");
  EXPECT_EQ(b.Read("OUT/LASTCALL.TXT"), "Caller 3\r\n");
  EXPECT_EQ(b.Read("OUT/QOVLAST3.CNF"), "Caller %CALLERNUM\r\nNC:3      NEW CALLER 14:40\r\n");
}

TEST(Qovlast3, TotalAnsweredNo) {
  Last3Board b;
  b.WriteBytes("LOGS/HOST.LOG", Log("14:05", "JOHN SMITH"));
  b.WriteBytes("OUT/QOVLAST3.CNF", "Caller %CALLERNUM\r\n");
  b.WriteBytes("OUT/LASTCALL.TXT", "old");
  RunResult r = b.Last3({"LOGS", "OUT", "/T"}, "N");
  EXPECT_EQ(r.out, kStart + kQuestion + "\r\n\r\nOperation aborted!\r\n");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(b.Read("OUT/LASTCALL.TXT"), "old");
  EXPECT_EQ(b.Read("OUT/QOVLAST3.CNF"), "Caller %CALLERNUM\r\n");
}

TEST(Qovlast3, TotalWithoutTemplateOnlyWritesTheBulletin) {
  Last3Board b;
  b.WriteBytes("LOGS/HOST.LOG", Log("14:05", "JOHN SMITH"));
  RunResult r = b.Last3({"LOGS", "OUT", "/T"}, "y");
  EXPECT_EQ(r.out, kStart + kQuestion);
  EXPECT_FALSE(b.Exists("OUT/QOVLAST3.CNF"));
  EXPECT_EQ(b.Read("OUT/LASTCALL.TXT"),
            "\r\nThe last caller was JOHN SMITH\r\nwho logged on at 14:05 for 67 Mins.");
}

TEST(Qovlast3, ErrorsLeaveTheBulletinAlone) {
  struct Case {
    std::vector<std::string> args;
    std::string log;  // empty: no HOST.LOG
    std::string out;
  } cases[] = {
      {{}, "x", "\r\nSyntax is : QOVLAST3 <hostlogdir> <outfiledir> (/N)\r\n\r\n"},
      {{"LOGS"}, "x", "\r\nSyntax is : QOVLAST3 <hostlogdir> <outfiledir> (/N)\r\n\r\n"},
      {{"nologs", "OUT"}, "x", "\r\nDirectory NOLOGS\\ not found.\r\n\r\n"},
      {{"LOGS", "OUT/"}, "x", "\r\nInvalid HOST.LOG\r\n\r\n"},
      {{"LOGS", "OUT\\", "/X"}, "x", "\r\nOnly valid optional parameters are /N and /T\r\n\r\n"},
      {{"LOGS", "OUT"}, "", "\r\nUnable to find LOGS\\HOST.LOG\r\n\r\n"},
      {{"/", "OUT"}, "x", "\r\nUnable to find /HOST.LOG\r\n\r\n"},  // the root is a directory
      {{"LOGS", "OUT"}, Logon("14:05", "NO ELAPSED LINE"), "\r\nInvalid HOST.LOG\r\n\r\n"},
      {{"LOGS", "OUT"}, "Some text\r\n" + Elapsed("00", "01"), "\r\nInvalid HOST.LOG\r\n\r\n"},
      {{"LOGS", "OUT"}, Log("14:05", "TOO EARLY") + std::string(3000, 'x'),
       "\r\nInvalid HOST.LOG\r\n\r\n"},
  };
  for (const Case& c : cases) {
    Last3Board b;
    if (!c.log.empty()) b.WriteBytes("LOGS/HOST.LOG", c.log);
    b.WriteBytes("OUT/LASTCALL.TXT", "old");
    RunResult r = b.Last3(c.args);
    // A bad command line is status 2, a job that could not be done 1; the
    // message goes to standard error as well, as the output is a pipe.
    bool usage = c.out.find("yntax") != std::string::npos || c.out.find("/N and /T") != std::string::npos;
    EXPECT_EQ(r.exitCode, usage ? 2 : 1) << c.out;
    EXPECT_EQ(r.out, kStart + c.out) << (c.args.empty() ? "" : c.args[0]);
    EXPECT_EQ(r.err, "qovlast3: " + c.out.substr(2, c.out.size() - 6) + "\n");
    EXPECT_EQ(b.Read("OUT/LASTCALL.TXT"), "old");
  }
}

// The disk fills up (a file size limit of 512 bytes) while the count's
// counter line is added to a template of 508 bytes: the template stays
// whole, the sysop is told, and no bulletin is written without a number.
TEST(Qovlast3, FullDiskWhileAddingTheCounterLine) {
  Last3Board b;
  b.WriteBytes("LOGS/HOST.LOG", Log("14:05 31/05", "JOHN SMITH"));
  const std::string cnf = "Caller %CALLERNUM\r\n" + std::string(487, '-') + "\r\n";
  b.WriteBytes("OUT/QOVLAST3.CNF", cnf);
  RunSpec spec;
  spec.program = "/bin/sh";
  spec.args = {"-c", "trap '' XFSZ; ulimit -f 1; exec \"$0\" \"$@\"", qov::test::BinPath("qovlast3"),
               "LOGS", "OUT", "/T"};
  spec.input = "Y";
  RunResult r = b.Run(spec);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, kStart + kQuestion + "\r\nUnable to write OUT\\QOVLAST3.CNF\r\n\r\n");
  EXPECT_EQ(b.Read("OUT/QOVLAST3.CNF"), cnf);
  EXPECT_FALSE(b.Exists("OUT/LASTCALL.TXT"));
  EXPECT_EQ(b.List("OUT"), (std::vector<std::string>{".LASTCALL.TXT-lock", "QOVLAST3.CNF"}));
}

}  // namespace
