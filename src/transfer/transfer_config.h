// The transfer door's settings from "QOVXFER3.CNF".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/config.h"

namespace qov::transfer {

inline constexpr const char* kConfigName = "QOVXFER3.CNF";

struct TransferConfig {
  std::string commandPrompt =
      "^X3TRANSFER: ^X6(^X7D^X6)ownload, ^X6(^X7U^X6)pload, ^X6(^X7M^X6)ailbag, ^X6(^X7?^X6), "
      "^X6(^X7Q^X6)uit:";
  std::string hostMainDir;
  std::string logDir;                // where HOST.LOG is; empty: the host main directory
  std::vector<std::string> cdRoots;  // each with its backslash
  std::uint16_t uploadArea = 0;      // the area number uploads go to; 0: no uploads
  std::uint64_t downloadLimit = 0;   // bytes one call may download; 0: no limit
  std::uint64_t uploadLimit = 0;     // bytes of the largest upload; 0: no limit
  std::uint64_t keepFree = 0;        // bytes of disk the board keeps free
  std::uint32_t bytesPerSecond = 11520;  // for the time estimate
  std::string sendProgram = "/usr/bin/sz";
  std::string receiveProgram = "/usr/bin/rz";
  std::string helpFile;
};

inline constexpr const char* kExpertPrompt = "^X3TRANSFER: ^X6(^X7D,U,M,?,Q^X6):";

TransferConfig DefaultTransferConfig(bool expertMode);

// The key table that fills config; any other line is a format error.
runtime::ConfigRules TransferConfigRules(TransferConfig& config, bool expertMode);

}  // namespace qov::transfer
