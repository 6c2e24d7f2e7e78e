// QOVENTR3 writing drop files for the doors it runs: a third-party door
// reads DOOR32.SYS, our own finder takes its level from it, and two nodes
// in one directory never see each other's files.
#include <gtest/gtest.h>

#include <thread>

#include "menu_board.h"

using namespace qov::test;
using namespace qov::test::menu;

namespace {

// A stand-in third-party door: it keeps copies of the drop files it was
// given and the path it got, as a real one would read them.
const char* kThirdPartyDoor =
    "cp \"$1\" seen32; cp \"$(dirname \"$1\")/DOOR.SYS\" seensys\n"
    "printf '%s' \"$1\" > seenpath; printf '%s' \"$2\" > seennode\n";

const std::vector<std::string> kCaller = {"CN", "HY", "AY", "FJOHN", "LSMITH",
                                          "NY", "D12-05-91", "P3", "S10"};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (std::size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(text.substr(at, end - at));
  return lines;
}

TEST(DropFiles, AThirdPartyDoorReadsDoor32SysAndTheFilesGoAfterwards) {
  Board b;
  b.WriteScript("doors/tpdoor", kThirdPartyDoor);
  b.WriteScript("doors/plain", "test -e ../QOVDROP && echo > dropdir; exit 0\n");
  WriteStartMenu(b, {"D;T;Third party;doors/tpdoor %DROPFILE %NODE", "D;P;Plain;doors/plain",
                     "X;Q;Quit"});
  // What a shell that no longer runs left behind.
  b.WriteText("QOVDROP/4194305/DOOR32.SYS", {"0"});
  b.WriteText("QOVDROP/4194305/DOOR.SYS", {"COM0:"});

  RunResult r = b.Run(Shell(kCaller, "TPQ"));
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(b.Read("doors/seen32"),
            CrLf({"0", "0", "0", "QOVENTR3 v3.57", "0", "JOHN SMITH", "JOHN SMITH", "10", "60",
                  "1", "3"}));
  std::vector<std::string> doorSys = Lines(b.Read("doors/seensys"));
  ASSERT_EQ(doorSys.size(), 52u);
  EXPECT_EQ(doorSys[3], "3");            // node
  EXPECT_EQ(doorSys[9], "JOHN SMITH");
  EXPECT_EQ(doorSys[13], "");            // no password
  EXPECT_EQ(doorSys[14], "10");
  EXPECT_EQ(doorSys[15], "1");           // a new caller's first call
  EXPECT_EQ(doorSys[16], "05-12-91");    // MM-DD-YY
  EXPECT_EQ(doorSys[19], "GR");
  EXPECT_EQ(doorSys[32], b.dir() + "/");  // the host main directory

  std::string path = b.Read("doors/seenpath");
  std::string prefix = b.dir() + "/QOVDROP/";
  EXPECT_EQ(path.substr(0, prefix.size()), prefix);
  EXPECT_EQ(path.substr(path.size() - 11), "/DOOR32.SYS");
  EXPECT_EQ(b.Read("doors/seennode"), "3");
  // Gone after the run, the left-overs too; an entry without %DROPFILE
  // gets no drop files.
  EXPECT_FALSE(b.Exists("QOVDROP"));
  EXPECT_FALSE(b.Exists("doors/dropdir"));
}

TEST(DropFiles, OurFinderUnderOurShellTakesTheLevelFromTheDropFile) {
  Board b;
  // No USER.HST: the finder needs none with a drop file.
  b.WriteText("FILES.HST", {b.Path("open") + ";0;Utilities", b.Path("sysop") + ";9;Sysop area"});
  b.WriteText("sysop/XXXXXXXX.XXX", {"SECRET.ZIP A file"});
  b.WriteText("open/XXXXXXXX.XXX", {"PKZIP.EXE A file"});
  b.WriteText("doors/QOVFIND3.CNF", {"HOSTMAIN: " + b.dir()});
  // The shell reads its keys ahead from a pipe, so the finder gets its own:
  // a wrapper types a search for it and keeps what it shows.
  b.WriteScript("doors/find", "printf 'SZIP\\rQ' | \"$QOVFIND3\" \"$@\" > shown\n");
  WriteStartMenu(b, {"D;F;Find;doors/find %DROPFILE H%HOTKEY", "X;Q;Quit"});
  for (const char* level : {"S9", "S5"}) {
    RunSpec spec = Shell({"CN", "HY", "FJOHN", "LSMITH", "P1", level}, "FQ");
    spec.env = {{"QOVFIND3", BinPath("qovfind3")}};
    RunResult r = b.Run(spec);
    EXPECT_EQ(r.exitCode, 0);
    std::string shown = b.Read("doors/shown");
    bool sysopArea = shown.find("SECRET.ZIP") != std::string::npos;
    EXPECT_EQ(sysopArea, std::string(level) == "S9") << level << "\n" << shown;
    EXPECT_NE(shown.find("PKZIP.EXE"), std::string::npos) << level << "\n" << shown;
    EXPECT_EQ(shown.find("SYSTEM ERROR"), std::string::npos) << shown;
  }
  EXPECT_FALSE(b.Exists("QOVDROP"));
}

TEST(DropFiles, FilesThatCannotBeWrittenAreReportedAndTheDoorDoesNotRun) {
  Board b;
  b.WriteScript("doors/tpdoor", kThirdPartyDoor);
  WriteStartMenu(b, {"D;T;Third party;doors/tpdoor %DROPFILE", "X;Q;Quit"});
  b.WriteText("QOVDROP", {"a file where the directory goes"});
  RunResult r = b.Run(Shell(kCaller, "T\rQ"));
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.out.find("SYSTEM ERROR: Unable to write  C:"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\\QOVDROP\\"), std::string::npos) << r.out;
  EXPECT_NE(b.Read("SYSTEM.ERR").find("Unable to write "), std::string::npos);
  EXPECT_FALSE(b.Exists("doors/seen32"));
}

// The drop file's path and a name of several words each reach the door as
// one argument, whole, wherever the shell runs: in a directory with a blank
// in its path, or in one so long that the path passes the entry's width.
// The door is run as a program and as a script through the interpreter.
TEST(DropFiles, InsertedValuesReachTheDoorWholeAsOneArgumentEach) {
  const char* kArgsDoor = "for a; do printf '[%s]' \"$a\"; done > seenargs; cp \"$1\" seen32\n";
  Board probe;
  for (std::string shellDir : {std::string("my board"), std::string(150 - probe.dir().size() - 1, 'd')}) {
    Board b;
    std::string home = b.Path(shellDir);
    if (shellDir.size() > 8) {
      ASSERT_EQ(home.size(), 150u + b.dir().size() - probe.dir().size());
    }
    b.WriteScript(shellDir + "/doors/tpdoor", kArgsDoor);
    b.WriteBytes(shellDir + "/doors/door.bat", kArgsDoor);
    b.WriteText(shellDir + "/QOVENTR3.MNU",
                {"HOSTMAIN:" + b.dir(), "D;P;Program;doors/tpdoor %DROPFILE L%LAST %NODE",
                 "D;S;Script;doors/door.bat %DROPFILE L%LAST %NODE", "X;Q;Quit"});
    for (const char* key : {"P", "S"}) {
      RunSpec spec = Shell({"CN", "HY", "FJAN", "LVAN DER BERG", "P3", "S10"}, std::string(key) + "Q");
      spec.cwd = home;
      spec.unsetEnv = {"COMSPEC"};
      RunResult r = b.Run(spec);
      EXPECT_EQ(r.exitCode, 0);
      EXPECT_FALSE(b.Exists("SYSTEM.ERR")) << b.Read("SYSTEM.ERR");
      std::string args = b.Read(shellDir + "/doors/seenargs");
      std::string start = "[" + home + "/QOVDROP/";
      ASSERT_EQ(args.substr(0, start.size()), start) << args;
      std::string end = "/DOOR32.SYS][LVAN DER BERG][3]";
      ASSERT_GT(args.size(), end.size());
      EXPECT_EQ(args.substr(args.size() - end.size()), end) << args;
      EXPECT_EQ(Lines(b.Read(shellDir + "/doors/seen32"))[5], "JAN VAN DER BERG");
    }
  }
}

// A line that its values make too long to run is refused whole, never run
// with a path cut short. Here the shell's directory is both in front of the
// relative line and in the drop file's path.
TEST(DropFiles, ALineTooLongToRunIsRefusedAndLogged) {
  Board b;
  std::string shellDir;
  for (int i = 0; i < 9; ++i) shellDir += (i ? "/" : "") + std::string(230, static_cast<char>('a' + i));
  b.WriteScript(shellDir + "/doors/tpdoor", "echo > ran\n");
  b.WriteText(shellDir + "/QOVENTR3.MNU",
              {"HOSTMAIN:" + b.dir(), "D;T;Third party;doors/tpdoor %DROPFILE", "X;Q;Quit"});
  RunSpec spec = Shell(kCaller, "T\rQ");
  spec.cwd = b.Path(shellDir);
  RunResult r = b.Run(spec);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(b.Read("SYSTEM.ERR").find("Command line too long to run:"), std::string::npos) << r.out;
  EXPECT_FALSE(b.Exists(shellDir + "/doors/ran"));
  EXPECT_FALSE(b.Exists(shellDir + "/QOVDROP"));
}

TEST(DropFiles, TwoNodesInOneDirectoryEachGetTheirOwn) {
  Board b;
  // Each door announces itself and waits for the other before it reads its
  // file, so both sets of files exist at once.
  b.WriteScript("doors/tpdoor",
                "echo > ready$2; other=$((7 - $2)); i=0\n"
                "while [ ! -f ready$other ] && [ $i -lt 3000 ]; do sleep 0.01; i=$((i+1)); done\n"
                "cp \"$1\" seen$2\n");
  WriteStartMenu(b, {"D;T;Third party;doors/tpdoor %DROPFILE %NODE", "X;Q;Quit"});
  RunResult r3, r4;
  std::thread node3([&] { r3 = b.Run(Shell({"CN", "HY", "FJOHN", "LSMITH", "P3", "S10"}, "TQ")); });
  std::thread node4([&] { r4 = b.Run(Shell({"CN", "HY", "FANN", "LLEE", "P4", "S20"}, "TQ")); });
  node3.join();
  node4.join();
  EXPECT_EQ(b.Read("doors/seen3"), CrLf({"0", "0", "0", "QOVENTR3 v3.57", "0", "JOHN SMITH",
                                          "JOHN SMITH", "10", "60", "0", "3"}));
  EXPECT_EQ(b.Read("doors/seen4"), CrLf({"0", "0", "0", "QOVENTR3 v3.57", "0", "ANN LEE",
                                          "ANN LEE", "20", "60", "0", "4"}));
  EXPECT_FALSE(b.Exists("QOVDROP"));
}

}  // namespace
