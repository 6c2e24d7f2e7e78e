// QOVXFER3, the transfer door: a caller downloads files of the file areas
// and his mailbag, and uploads files into the upload area, with the line's
// own ZMODEM, YMODEM or XMODEM programs (sz and rz) on his terminal.
#pragma once

#include <string>
#include <vector>

namespace qov::transfer {

void RunTransferDoor(const std::vector<std::string>& words);

}  // namespace qov::transfer
