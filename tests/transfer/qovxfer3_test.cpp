// The transfer door on a small board: refusals and limits with the door on
// its own; then through the front door on a telnet line, with the real rz
// and sz of this machine on the caller's end, downloads and uploads of
// files that carry every byte value, an abort and a hang-up halfway, two
// callers uploading one name, and two callers' mailbags.
#include <gtest/gtest.h>

#include <sys/socket.h>

#include <filesystem>

#include "harness/board.h"
#include "harness/user_file.h"
#include "node/node_board.h"
#include "node/ssh_server.h"
#include "reliability/sweep_scenarios.h"
#include "reliability/sweep_support.h"
#include "transfer/telnet_transfer.h"

namespace qov::test {
namespace {

namespace fs = std::filesystem;
using sweep::Child;

const std::string kRz = "/usr/bin/rz", kSz = "/usr/bin/sz";

std::string EveryByte(int rounds) {
  std::string s;
  for (int r = 0; r < rounds; ++r)
    for (int b = 0; b < 256; ++b) s += static_cast<char>(b);
  return s + "\r\n\r" + std::string(1, '\0') + "\xff\xff\r";
}

std::string Noise(std::size_t n) {
  std::string s(n, '\0');
  std::uint32_t x = 12345;
  for (char& c : s) {
    x = x * 1103515245 + 12345;
    c = static_cast<char>(x >> 23);
  }
  return s;
}

// A board with four areas (open, uploads, level 7, level 9), a members-only
// one for the member-list edition, the menu shell with the finder and the
// transfer door, and the front door's settings.
struct XferBoard {
  Board b;
  explicit XferBoard(const std::vector<std::string>& extra = {}) {
    for (const char* d : {"host", "host/LOGS", "host/OUT", "node", "board", "board/doors", "files",
                          "uploads", "high", "sysop", "members", "client"})
      b.MakeDir(d);
    b.WriteText("node/QOVNODE.CNF",
                {"HOSTMAIN: " + b.Path("host"), "LOGDIR: " + b.Path("host/LOGS"),
                 "BOARD: " + b.Path("board"), "SHELL: " + BinPath("qoventr3"), "NODES: 2",
                 "NEWLEVEL: 5", "IDLE: 5"});
    std::string words = " A%ANSI H%HOTKEY F%FIRST L%LAST";
    b.WriteText("board/QOVENTR3.MNU",
                {"HOSTMAIN:" + b.Path("host"), "HEAD:^X2The Test Board",
                 "D;F;Find files;doors/find.sh" + words, "D;T;Transfer files;doors/xfer.sh" + words,
                 "X;G;Goodbye"});
    b.WriteScript("board/doors/find.sh", "exec " + BinPath("qovfind3") + " \"$@\"\n");
    b.WriteScript("board/doors/xfer.sh", "exec " + BinPath("qovxfer3") + " \"$@\"\n");
    b.WriteText("board/doors/QOVFIND3.CNF", {"HOSTMAIN: " + b.Path("host")});
    std::vector<std::string> cnf = {"HOSTMAIN: " + b.Path("host"), "LOGDIR: " + b.Path("host/LOGS"),
                                    "UPLOAD: 2", "UPLOADK: 2048"};
    cnf.insert(cnf.end(), extra.begin(), extra.end());
    b.WriteText("board/doors/QOVXFER3.CNF", cnf);
    b.WriteBytes("host/USER.HST", UserBytes({"JOHN SMITH", "SECRET", 5, false, true, 900101}) +
                                      UserBytes({"MARY JONES", "HARBOUR", 5, false, true, 900101}));
    b.WriteText("host/FILES.HST", {b.Path("files") + ";0;Utilities", b.Path("uploads") + ";0;Uploads",
                                   b.Path("high") + ";7;High", b.Path("sysop") + ";9;Sysop",
                                   b.Path("members") + ";0;Members;MEMBERS.LST"});
    b.WriteText("host/MEMBERS.LST", {"MARY JONES"});
    b.WriteText("files/XXXXXXXX.XXX", {sweep::ListLine("CHESS.ZIP", "A game of kings"),
                                       sweep::ListLine("ZIP0.ZIP", "Zipped")});
    b.WriteBytes("files/CHESS.ZIP", "chess");
    b.WriteBytes("files/ZIP0.ZIP", "zip");
    b.WriteBytes("files/EMPTY.DAT", "");
    b.WriteBytes("files/ALLBYTES.BIN", EveryByte(64));
    b.WriteBytes("files/BIG.BIN", Noise(3 << 20));
    b.WriteBytes("high/HIGH.ZIP", "high");
    b.WriteBytes("sysop/SYSOP.ZIP", "sysop");
    b.WriteBytes("members/CLUB.ZIP", "club");
    b.WriteText("uploads/XXXXXXXX.XXX", {sweep::ListLine("OLD.ZIP", "Uploaded before")});
    b.WriteBytes("uploads/OLD.ZIP", "old");
    b.GiveTo(kBoardUid, kBoardGid);
  }
  // Everything in the upload area but the list's lock file.
  std::vector<std::string> Uploads() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(b.Path("uploads"))) {
      std::string name = e.path().filename().string();
      if (name != ".XXXXXXXX.XXX-lock") names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};

// One caller on a line to the front door: telnet, or the ssh client in a
// terminal.
struct LineCall {
  Child c;
  std::size_t mark = 0;  // what has been waited for so far
  bool telnet = true;

  bool Connect(const XferBoard& xb, const std::string& first, const std::string& last,
               const std::string& password) {
    Child::Options o;
    o.argv = {"qovnode"};
    o.cwd = xb.b.Path("node");
    o.env = {{"PATH", "/usr/bin:/bin"}};
    o.socket = true;
    if (!c.Start(o)) return false;
    c.Send(TelnetAgreement());
    return LogOn(c, first, last, password) && Wait("T - Transfer files");
  }
  // The real ssh client in a terminal whose other side is this test, as a
  // terminal program that runs rz and sz for its user has it.
  bool ConnectSsh(const SshServer& sshd, const std::string& first, const std::string& last,
                  const std::string& password) {
    telnet = false;
    Child::Options o;
    o.argv = sshd.ClientArgv();
    o.cwd = sshd.dir();
    o.pty = true;
    if (!c.Start(o)) return false;
    return LogOn(c, first, last, password) && Wait("T - Transfer files");
  }
  bool Wait(const std::string& text) {
    if (!c.WaitForOutput(text, kPatienceMs, mark)) return false;
    mark = c.output().find(text, mark) + text.size();
    return true;
  }
  // The rest of the line's text since the last wait.
  std::string Rest() const { return c.output().substr(mark); }
  bool Key(const std::string& keys, const std::string& thenWait) {
    c.Send(keys);
    return Wait(thenWait);
  }
  // Text of the door after a transfer: the client may have read it from
  // the line already, as the tool ended.
  bool After(const TransferEnd& end, const std::string& text) {
    return end.screen.find(text) != std::string::npos || Wait(text);
  }
  // D, the names, the protocol's key and Y: the door's start line waited for.
  bool StartDownload(const std::string& names, const std::string& protocol) {
    return Key("D", "allowed): ") && Key(names + "\r", "[Z]: ") && Key(protocol, "Y/N") &&
           Key("Y", "Ctrl-X cancels.");
  }
  bool StartHalfway(bool upload);
  TransferEnd StopHalfway(const XferBoard& xb, bool upload, bool hangUp);
  TransferEnd Transfer(std::vector<std::string> argv, const std::string& dir,
                       std::function<bool(long long)> stopAt = {}, bool hangUp = false) {
    TransferRun run{std::move(argv), dir, Rest(), std::move(stopAt), hangUp, telnet};
    TransferEnd end = RunOverTelnet(c.lineFd(), run);
    mark = c.output().size();
    return end;
  }
};

// A transfer of 3 MB that the caller's end stops after its first megabyte:
// the door's start line of an upload of halfway.bin, or of a download of
// BIG.BIN, is waited for first.
bool LineCall::StartHalfway(bool upload) {
  if (!Key("T", "TRANSFER:")) return false;
  if (upload) return Key("U", "[Z]: ") && Key("Z", "Ctrl-X cancels.");
  return StartDownload("BIG.BIN", "Z");
}

TransferEnd LineCall::StopHalfway(const XferBoard& xb, bool upload, bool hangUp) {
  std::vector<std::string> tool = upload ? std::vector<std::string>{kSz, "--binary", "halfway.bin"}
                                         : std::vector<std::string>{kRz, "--binary", "--overwrite"};
  return Transfer(tool, xb.b.Path("client"), [](long long bytes) { return bytes > (1 << 20); }, hangUp);
}

bool HaveTools() { return access(kRz.c_str(), X_OK) == 0 && access(kSz.c_str(), X_OK) == 0; }

TEST(Qovxfer3, RefusesNamesAndAreasTheCallerMayNotDownloadFrom) {
  XferBoard xb({"DOWNLOADK: 1"});
  struct Row {
    std::string words, typed, line;
  };
  for (const Row& r : std::vector<Row>{
           {"", "HIGH.ZIP", "HIGH.ZIP Your access level is too low to download from this area!"},
           {"", "SYSOP.ZIP", "SYSOP.ZIP Restricted access!"},
           {"VKM3", "CLUB.ZIP", "CLUB.ZIP Members only!"},
           {"", "..\\HOST\\USER.HST", "..\\HOST\\USER.HST Only files of the file areas can be downloaded."},
           {"", "/etc/passwd", "/etc/passwd Only files of the file areas"},
           {"", "C:USER.HST", "C:USER.HST Only files of the file areas"},
           {"", "NOPE.ZIP", "NOPE.ZIP Not found in the file areas."},
           {"", "BIG.BIN", "Refused: the download limit of a call is 1K, and 0K are used."},
       }) {
    RunSpec run;
    run.program = "qovxfer3";
    run.args = {"FJOHN", "LSMITH", "HY"};
    if (!r.words.empty()) run.args.push_back(r.words);
    run.cwd = xb.b.Path("board/doors");
    run.input = "D" + r.typed + "\rQ";
    RunResult result = xb.b.Run(run);
    EXPECT_NE(result.out.find(r.line), std::string::npos) << r.typed << "\n" << result.out;
    EXPECT_EQ(result.out.find("Start your download"), std::string::npos) << r.typed;
  }
  std::string log = xb.b.Read("host/LOGS/HOST.LOG");
  EXPECT_NE(log.find("Transfer node 0  download  HIGH.ZIP  0 bytes  refused  by JOHN SMITH"),
            std::string::npos) << log;
}

TEST(Qovxfer3, UploadsWaitForTheFreeDiskTheBoardKeeps) {
  XferBoard xb({"FREEK: 999999999999"});
  RunSpec run;
  run.program = "qovxfer3";
  run.args = {"FJOHN", "LSMITH", "HY"};
  run.cwd = xb.b.Path("board/doors");
  run.input = "UQ";
  RunResult result = xb.b.Run(run);
  EXPECT_NE(result.out.find("Refused: the board keeps 999999999999K of disk space free."), std::string::npos)
      << result.out;
  EXPECT_EQ(xb.Uploads(), (std::vector<std::string>{"OLD.ZIP", "XXXXXXXX.XXX"}));
}

TEST(Qovxfer3, DownloadsArriveByteForByteOverTelnet) {
  if (!HaveTools()) GTEST_SKIP() << "lrzsz is not installed (tools/install-deps.sh)";
  XferBoard xb;
  {
    LineCall call;
    ASSERT_TRUE(call.Connect(xb, "john", "smith", "secret")) << call.c.output();
    ASSERT_TRUE(call.Key("T", "TRANSFER:")) << call.c.output();
    ASSERT_TRUE(call.Key("D", "allowed): "));
    ASSERT_TRUE(call.Key("empty.dat ALLBYTES.BIN big.bin\r", "[Z]: ")) << call.Rest();
    std::string listing = call.c.output();
    EXPECT_NE(listing.find("BIG.BIN           3145728 bytes  4:33"), std::string::npos) << listing;
    ASSERT_TRUE(call.Key("Z", "Y/N"));
    ASSERT_TRUE(call.Key("Y", "Ctrl-X cancels."));
    TransferEnd end = call.Transfer({kRz, "--binary", "--overwrite", "--keep-uppercase"}, xb.b.Path("client"));
    EXPECT_EQ(end.status, 0);
    ASSERT_TRUE(call.After(end, "The download is complete.")) << end.screen << call.c.output();
    for (const char* name : {"EMPTY.DAT", "ALLBYTES.BIN", "BIG.BIN"})
      EXPECT_EQ(xb.b.Read(std::string("client/") + name), xb.b.Read(std::string("files/") + name)) << name;
    ASSERT_TRUE(call.Key("Q", "G - Goodbye"));
    call.c.Send("G");
    call.c.Wait(kPatienceMs);
  }
  std::string log = xb.b.Read("host/LOGS/HOST.LOG");
  EXPECT_NE(log.find("Transfer node 1  download  EMPTY.DAT  0 bytes  sent  by JOHN SMITH\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Transfer node 1  download  BIG.BIN  3145728 bytes  sent  by JOHN SMITH\r\n"), std::string::npos) << log;
  // The last-caller bulletin reads the log as before: the call, its length.
  RunSpec last;
  last.program = "qovlast3";
  last.args = {"LOGS", "OUT"};
  last.cwd = xb.b.Path("host");
  EXPECT_EQ(xb.b.Run(last).exitCode, 0);
  EXPECT_NE(xb.b.Read("host/OUT/LASTCALL.TXT").find("The last caller was JOHN SMITH"), std::string::npos)
      << xb.b.Read("host/OUT/LASTCALL.TXT");
}

// sz says "OO" after its ZFIN and at once flushes its terminal as it ends:
// in every download the caller's rz still gets the "OO" from the line, and
// the door's next lines come after it as text.
TEST(Qovxfer3, EveryDownloadEndsWithTheSendersLastBytes) {
  if (!HaveTools()) GTEST_SKIP() << "lrzsz is not installed (tools/install-deps.sh)";
  XferBoard xb;
  LineCall call;
  ASSERT_TRUE(call.Connect(xb, "john", "smith", "secret")) << call.c.output();
  ASSERT_TRUE(call.Key("T", "TRANSFER:")) << call.c.output();
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE("download " + std::to_string(i + 1));
    ASSERT_TRUE(call.StartDownload(i % 2 ? "CHESS.ZIP" : "ALLBYTES.BIN", "Z")) << call.Rest();
    TransferEnd end = call.Transfer({kRz, "--binary", "--overwrite"}, xb.b.Path("client"));
    EXPECT_EQ(end.status, 0);
    EXPECT_TRUE(end.lineSaidOver) << end.screen;
    ASSERT_TRUE(call.After(end, "The download is complete.")) << end.screen << call.Rest();
    ASSERT_TRUE(call.After(end, "TRANSFER:")) << end.screen << call.Rest();
  }
  EXPECT_EQ(xb.b.Read("client/ALLBYTES.BIN"), xb.b.Read("files/ALLBYTES.BIN"));
  EXPECT_EQ(xb.b.Read("client/CHESS.ZIP"), "chess");
}

// The older protocols for old clients: a YMODEM batch both ways and an
// XMODEM download (which pads its last block with ^Z).
TEST(Qovxfer3, YmodemAndXmodemPassEveryByte) {
  if (!HaveTools()) GTEST_SKIP() << "lrzsz is not installed (tools/install-deps.sh)";
  XferBoard xb;
  std::string upload = EveryByte(8) + Noise(100000);
  xb.b.WriteBytes("client/old.bin", upload);
  LineCall call;
  ASSERT_TRUE(call.Connect(xb, "john", "smith", "secret")) << call.c.output();
  ASSERT_TRUE(call.Key("T", "TRANSFER:")) << call.c.output();
  ASSERT_TRUE(call.StartDownload("ALLBYTES.BIN", "Y")) << call.Rest();
  TransferEnd end = call.Transfer({kRz, "--ymodem", "--binary", "--overwrite"}, xb.b.Path("client"));
  EXPECT_EQ(end.status, 0);
  ASSERT_TRUE(call.After(end, "The download is complete.")) << end.screen << call.Rest();
  EXPECT_EQ(xb.b.Read("client/ALLBYTES.BIN"), xb.b.Read("files/ALLBYTES.BIN"));

  ASSERT_TRUE(call.StartDownload("ALLBYTES.BIN", "X")) << call.Rest();
  end = call.Transfer({kRz, "--xmodem", "--binary", "--overwrite", "xmodem.bin"}, xb.b.Path("client"));
  EXPECT_EQ(end.status, 0);
  ASSERT_TRUE(call.After(end, "The download is complete.")) << end.screen << call.Rest();
  std::string sent = xb.b.Read("files/ALLBYTES.BIN"), got = xb.b.Read("client/xmodem.bin");
  ASSERT_GE(got.size(), sent.size());
  EXPECT_EQ(got.substr(0, sent.size()), sent);
  EXPECT_EQ(got.find_first_not_of('\x1a', sent.size()), std::string::npos);

  ASSERT_TRUE(call.Key("U", "[Z]: ")) << call.Rest();
  ASSERT_TRUE(call.Key("Y", "Ctrl-X cancels."));
  end = call.Transfer({kSz, "--ymodem", "--binary", "old.bin"}, xb.b.Path("client"));
  EXPECT_EQ(end.status, 0);
  ASSERT_TRUE(call.After(end, "Description of OLD.BIN: ")) << end.screen << call.Rest();
  ASSERT_TRUE(call.Key("by ymodem\r", "is in the file area now.")) << call.Rest();
  EXPECT_EQ(xb.b.Read("uploads/OLD.BIN"), upload);
}

TEST(Qovxfer3, UploadLandsInTheAreaAndItsListAndIsFoundAtOnce) {
  if (!HaveTools()) GTEST_SKIP() << "lrzsz is not installed (tools/install-deps.sh)";
  XferBoard xb;
  std::string upload = EveryByte(40) + Noise(1 << 20);
  xb.b.WriteBytes("client/a-long-lower-case-name.tar.gz", upload);
  xb.b.WriteBytes("client/toolarge.bin", Noise(2100 * 1024));
  LineCall call;
  ASSERT_TRUE(call.Connect(xb, "john", "smith", "secret")) << call.c.output();
  ASSERT_TRUE(call.Key("T", "TRANSFER:"));
  ASSERT_TRUE(call.Key("U", "[Z]: ")) << call.Rest();
  ASSERT_TRUE(call.Key("Z", "Ctrl-X cancels."));
  TransferEnd end = call.Transfer({kSz, "--binary", "a-long-lower-case-name.tar.gz", "toolarge.bin"},
                                  xb.b.Path("client"));
  EXPECT_EQ(end.status, 0);
  ASSERT_TRUE(call.After(end, "Description of A-LONG-L.GZ: ")) << end.screen << call.c.output();
  ASSERT_TRUE(call.Key("^X4 red %FIRST\r", "is in the file area now.")) << call.Rest();
  ASSERT_TRUE(call.Wait("TRANSFER:"));
  EXPECT_NE((end.screen + call.c.output()).find("TOOLARGE.BIN Refused: the largest upload is 2048K."),
            std::string::npos) << call.c.output();
  EXPECT_EQ(xb.b.Read("uploads/A-LONG-L.GZ"), upload);
  EXPECT_EQ(xb.Uploads(), (std::vector<std::string>{"A-LONG-L.GZ", "OLD.ZIP", "XXXXXXXX.XXX"}));
  std::vector<std::string> list = Lines(xb.b.Read("uploads/XXXXXXXX.XXX"));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1], "^C1^C33^C40 A-LONG-L.GZ  ^C37^C40 " + std::to_string(upload.size() / 1024 + 1) +
                         "K^C05+^C0^C37^C40 ^^X4 red %FIRST^C0");
  // The finder finds it at once, and shows the description as it was typed.
  ASSERT_TRUE(call.Key("Q", "G - Goodbye"));
  ASSERT_TRUE(call.Key("F", "(Q)uit:"));
  ASSERT_TRUE(call.Key("S", "Search string"));
  ASSERT_TRUE(call.Key("a-long\r", "^X4 red %FIRST")) << call.Rest();
  EXPECT_NE(xb.b.Read("host/LOGS/HOST.LOG").find("upload  A-LONG-L.GZ  " + std::to_string(upload.size()) +
                                                  " bytes  received  by JOHN SMITH"),
            std::string::npos);
}

// Over ssh the line is the login's terminal: the door must pass every byte
// both ways through it, neither changed nor eaten.
TEST(Qovxfer3, DownloadAndUploadPassThroughSshd) {
  if (!HaveTools()) GTEST_SKIP() << "lrzsz is not installed (tools/install-deps.sh)";
  std::string missing = SshMissing();
  if (!missing.empty()) GTEST_SKIP() << missing;
  XferBoard xb;
  // ssh's escapes at the start of a line ("~." hangs up, "~~" is one "~")
  // would cut or change the upload: the caller's client turns them off.
  std::string upload = "\r~.\n~~\r~?" + EveryByte(200) + Noise(300 << 10);
  std::string bytes = EveryByte(1200);
  xb.b.WriteBytes("files/BYTES.BIN", bytes);
  xb.b.WriteBytes("client/every.bin", upload);
  xb.b.WriteBytes("client/nothing.txt", "");
  xb.b.GiveTo(kBoardUid, kBoardGid);
  SshServer sshd;
  ASSERT_TRUE(sshd.Start(xb.b.Path("node"))) << sshd.output();
  {
    LineCall call;
    ASSERT_TRUE(call.ConnectSsh(sshd, "john", "smith", "secret")) << call.c.output() << sshd.output();
    ASSERT_TRUE(call.Key("T", "TRANSFER:")) << call.c.output();
    ASSERT_TRUE(call.StartDownload("BYTES.BIN EMPTY.DAT", "Z")) << call.Rest();
    TransferEnd down = call.Transfer({kRz, "--binary", "--overwrite", "--keep-uppercase"}, xb.b.Path("client"));
    EXPECT_EQ(down.status, 0);
    ASSERT_TRUE(call.After(down, "The download is complete.")) << down.screen << call.c.output();
    for (const char* name : {"BYTES.BIN", "EMPTY.DAT"})
      EXPECT_EQ(xb.b.Read(std::string("client/") + name), xb.b.Read(std::string("files/") + name)) << name;
    ASSERT_TRUE(call.After(down, "TRANSFER:")) << down.screen << call.Rest();
    ASSERT_TRUE(call.Key("U", "[Z]: ")) << call.Rest();
    ASSERT_TRUE(call.Key("Z", "Ctrl-X cancels."));
    TransferEnd up = call.Transfer({kSz, "--binary", "every.bin", "nothing.txt"}, xb.b.Path("client"));
    EXPECT_EQ(up.status, 0);
    ASSERT_TRUE(call.After(up, "Description of EVERY.BIN: ")) << up.screen << call.c.output();
    ASSERT_TRUE(call.Key("Every byte\r", "Description of NOTHING.TXT: ")) << call.Rest();
    ASSERT_TRUE(call.Key("Nothing at all\r", "TRANSFER:")) << call.Rest();
    ASSERT_TRUE(call.Key("Q", "G - Goodbye"));
    call.c.Send("G");
    call.c.Wait(kPatienceMs);
  }
  EXPECT_EQ(xb.b.Read("uploads/EVERY.BIN"), upload);
  EXPECT_EQ(xb.b.Read("uploads/NOTHING.TXT"), "");
  std::vector<std::string> list = Lines(xb.b.Read("uploads/XXXXXXXX.XXX"));
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[1], "^C1^C33^C40 EVERY   .BIN ^C37^C40 " + std::to_string(upload.size() / 1024 + 1) +
                         "K^C05+^C0^C37^C40 Every byte^C0");
  EXPECT_NE(list[2].find("NOTHING .TXT"), std::string::npos) << list[2];
  std::string log = xb.b.Read("host/LOGS/HOST.LOG");
  EXPECT_NE(log.find("download  BYTES.BIN  " + std::to_string(bytes.size()) + " bytes  sent  by JOHN SMITH"),
            std::string::npos) << log;
  EXPECT_NE(log.find("upload  EVERY.BIN  " + std::to_string(upload.size()) + " bytes  received  by JOHN SMITH"),
            std::string::npos) << log;
}

// The ssh caller's line drops halfway: the call ends on the far side of
// sshd with nothing of the file in the area or its list, and the node is
// free for the next caller.
TEST(Qovxfer3, HangUpHalfwayOverSshLeavesNothing) {
  if (!HaveTools()) GTEST_SKIP() << "lrzsz is not installed (tools/install-deps.sh)";
  std::string missing = SshMissing();
  if (!missing.empty()) GTEST_SKIP() << missing;
  for (bool upload : {true, false}) {
    XferBoard xb;
    xb.b.WriteBytes("client/halfway.bin", Noise(3 << 20));
    std::string list = xb.b.Read("uploads/XXXXXXXX.XXX");
    SshServer sshd;
    ASSERT_TRUE(sshd.Start(xb.b.Path("node"))) << sshd.output();
    LineCall call;
    ASSERT_TRUE(call.ConnectSsh(sshd, "john", "smith", "secret")) << call.c.output() << sshd.output();
    ASSERT_TRUE(call.StartHalfway(upload)) << call.Rest();
    TransferEnd end = call.StopHalfway(xb, upload, true);
    ASSERT_TRUE(end.stopped);
    // The caller's machine drops the connection.
    call.c.Signal(SIGKILL);
    ASSERT_TRUE(call.c.Wait(kPatienceMs).has_value());
    // Past sshd the call is no child of this test: it is over when nothing
    // runs in the node's, the board's or the area's directories.
    ASSERT_TRUE(WaitUntil([&] {
      for (const char* dir : {"node", "board", "uploads"})
        if (!sweep::RunningIn(xb.b.Path(dir)).empty()) return false;
      return true;
    })) << "the call outlived its line";
    RunSpec who;
    who.program = "qovnode";
    who.args = {"/W"};
    who.cwd = xb.b.Path("node");
    EXPECT_NE(xb.b.Run(who).out.find("No node is in use."), std::string::npos);
    EXPECT_EQ(xb.Uploads(), (std::vector<std::string>{"OLD.ZIP", "XXXXXXXX.XXX"}));
    EXPECT_EQ(xb.b.Read("uploads/XXXXXXXX.XXX"), list);
    std::string log = xb.b.Read("host/LOGS/HOST.LOG");
    EXPECT_NE(log.find(upload ? "upload  -  0 bytes  hung up  by JOHN SMITH" : "BIG.BIN  3145728 bytes  hung up"),
              std::string::npos) << (upload ? "upload\n" : "download\n") << log;
  }
}

// Halfway through, the caller's end cancels (eight Ctrl-X) or the line
// drops: nothing of the file is left in the area or its list, and the call
// goes on, or ends with nothing of it left running.
TEST(Qovxfer3, AbortAndHangUpHalfwayLeaveNothing) {
  if (!HaveTools()) GTEST_SKIP() << "lrzsz is not installed (tools/install-deps.sh)";
  struct Row {
    bool upload, hangUp;
  };
  for (const Row& r : {Row{true, false}, Row{true, true}, Row{false, false}}) {
    XferBoard xb;
    xb.b.WriteBytes("client/halfway.bin", Noise(3 << 20));
    std::string list = xb.b.Read("uploads/XXXXXXXX.XXX");
    LineCall call;
    ASSERT_TRUE(call.Connect(xb, "john", "smith", "secret")) << call.c.output();
    ASSERT_TRUE(call.StartHalfway(r.upload)) << call.Rest();
    TransferEnd end = call.StopHalfway(xb, r.upload, r.hangUp);
    ASSERT_TRUE(end.stopped);
    if (r.hangUp) {
      ASSERT_TRUE(call.c.Wait(kPatienceMs).has_value()) << "the call outlived its line";
      EXPECT_TRUE(sweep::RunningIn(xb.b.Path("board")).empty());
      EXPECT_TRUE(sweep::RunningIn(xb.b.Path("uploads")).empty());
    } else {
      ASSERT_TRUE(call.After(end, "did not complete")) << end.screen << call.Rest();
    }
    EXPECT_EQ(xb.Uploads(), (std::vector<std::string>{"OLD.ZIP", "XXXXXXXX.XXX"}));
    EXPECT_EQ(xb.b.Read("uploads/XXXXXXXX.XXX"), list);
    std::string log = xb.b.Read("host/LOGS/HOST.LOG");
    EXPECT_NE(log.find(r.hangUp ? "hung up  by JOHN SMITH" : "failed  by JOHN SMITH"), std::string::npos) << log;
  }
}

TEST(Qovxfer3, OfTwoCallersUploadingOneNameOneWins) {
  if (!HaveTools()) GTEST_SKIP() << "lrzsz is not installed (tools/install-deps.sh)";
  XferBoard xb;
  LineCall john, mary;
  ASSERT_TRUE(john.Connect(xb, "john", "smith", "secret")) << john.c.output();
  ASSERT_TRUE(mary.Connect(xb, "mary", "jones", "harbour")) << mary.c.output();
  xb.b.MakeDir("client/john");
  xb.b.MakeDir("client/mary");
  xb.b.WriteBytes("client/john/same.txt", "John's file");
  xb.b.WriteBytes("client/mary/same.txt", "Mary's file");
  for (LineCall* call : {&john, &mary}) {
    ASSERT_TRUE(call->Key("T", "TRANSFER:"));
    ASSERT_TRUE(call->Key("U", "[Z]: "));
    ASSERT_TRUE(call->Key("Z", "Ctrl-X cancels."));
    std::string who = call == &john ? "john" : "mary";
    TransferEnd end = call->Transfer({kSz, "--binary", "same.txt"}, xb.b.Path("client/" + who));
    ASSERT_EQ(end.status, 0);
    ASSERT_TRUE(call->After(end, "Description of SAME.TXT: ")) << end.screen << call->c.output();
  }
  ASSERT_TRUE(mary.Key("Mary's\r", "is in the file area now."));
  ASSERT_TRUE(john.Key("John's\r", "was uploaded by another caller meanwhile; yours was not kept."))
      << john.Rest();
  EXPECT_EQ(xb.b.Read("uploads/SAME.TXT"), "Mary's file");
  std::string list = xb.b.Read("uploads/XXXXXXXX.XXX");
  EXPECT_NE(list.find("Mary's"), std::string::npos);
  EXPECT_EQ(list.find("John's"), std::string::npos);
  EXPECT_EQ(xb.Uploads(), (std::vector<std::string>{"OLD.ZIP", "SAME.TXT", "XXXXXXXX.XXX"}));
}

TEST(Qovxfer3, EachCallerHasAMailbagOfHisOwn) {
  if (!HaveTools()) GTEST_SKIP() << "lrzsz is not installed (tools/install-deps.sh)";
  XferBoard xb;
  LineCall john, mary;
  ASSERT_TRUE(john.Connect(xb, "john", "smith", "secret"));
  ASSERT_TRUE(mary.Connect(xb, "mary", "jones", "harbour"));
  for (LineCall* call : {&john, &mary}) {
    ASSERT_TRUE(call->Key("F", "(Q)uit:"));
    ASSERT_TRUE(call->Key("!", "Search string"));
    ASSERT_TRUE(call->Key(call == &john ? "chess\r" : "zip0\r", "K in size!")) << call->Rest();
    ASSERT_TRUE(call->Key("Q", "G - Goodbye"));
  }
  std::string node1 = xb.b.Read("host/NODES/NODE1/MAILBAG.MSG");
  std::string node2 = xb.b.Read("host/NODES/NODE2/MAILBAG.MSG");
  EXPECT_NE(node1.find("CHESS   .ZIP"), std::string::npos) << node1;
  EXPECT_EQ(node1.find("ZIP0    .ZIP"), std::string::npos) << node1;
  EXPECT_NE(node2.find("ZIP0    .ZIP"), std::string::npos) << node2;
  EXPECT_EQ(node2.find("CHESS   .ZIP"), std::string::npos) << node2;
  EXPECT_FALSE(fs::exists(xb.b.Path("host/MAILBAG.MSG")));

  // One key sends it.
  ASSERT_TRUE(john.Key("T", "TRANSFER:"));
  ASSERT_TRUE(john.Key("M", "[Z]: "));
  ASSERT_TRUE(john.Key("Z", "Y/N"));
  ASSERT_TRUE(john.Key("Y", "Ctrl-X cancels."));
  TransferEnd end = john.Transfer({kRz, "--binary", "--overwrite", "--keep-uppercase"}, xb.b.Path("client"));
  EXPECT_EQ(end.status, 0);
  EXPECT_EQ(xb.b.Read("client/MAILBAG.MSG"), node1);
  ASSERT_TRUE(john.After(end, "The download is complete."));
  ASSERT_TRUE(john.Key("Q", "G - Goodbye"));
  john.c.Send("G");
  ASSERT_TRUE(john.c.Wait(kPatienceMs).has_value());
  EXPECT_FALSE(fs::exists(xb.b.Path("host/NODES/NODE1/MAILBAG.MSG")));
}

}  // namespace
}  // namespace qov::test
