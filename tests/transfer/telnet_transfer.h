// The caller's end of a telnet line for file transfers: a small client that
// agrees to binary both ways and hands the line's bytes to the real rz or sz
// of this machine and theirs back to the line, IAC escaped. The same on a
// plain line (the terminal of an ssh client), with nothing coded.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace qov::test {

// The client's answers to the front door's opening offers: echo and
// suppress go-ahead taken, binary both ways, no window size.
std::string TelnetAgreement();

struct TransferRun {
  std::vector<std::string> argv;  // "/usr/bin/rz", ...
  std::string dir;                // the tool's working directory
  std::string pending;            // line bytes read already, still telnet-coded
  // Called with the count of file bytes the tool has exchanged so far;
  // returns true to stop the transfer here: the tool is killed, and the
  // line gets eight Ctrl-X (an abort) or is closed (a hang-up).
  std::function<bool(long long)> stopAt;
  bool hangUp = false;
  bool telnet = true;   // false: a plain line, its bytes passed as they are
};

struct TransferEnd {
  int status = -1;           // the tool's exit status (128 + signal when killed)
  bool stopped = false;
  bool lineSaidOver = false;  // the "OO" closing a ZMODEM session came from the line after its ZFIN
  std::string screen;        // what came from the line, decoded, besides the tool's part
};

// Runs the tool on the line (a socket, or a terminal's master side) until
// it ends (or is stopped); a hang-up shuts a socket down both ways.
TransferEnd RunOverTelnet(int line, const TransferRun& run);

}  // namespace qov::test
