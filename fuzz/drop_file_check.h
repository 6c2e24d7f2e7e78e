// What every drop file reading must hold, whatever the bytes: either a
// caller or a fault, never both; a caller's name is trimmed, not empty and
// free of control bytes; a reading of text the shell writes for that caller
// gives the caller back.
#pragma once

#include <cstdlib>

#include "runtime/drop_file.h"

inline void CheckDropFileReading(const qov::runtime::DropFileReading& r) {
  using namespace qov::runtime;
  if (r.caller.has_value() == !r.fault.empty()) std::abort();
  if (!r.caller) return;
  const std::string& name = r.caller->name;
  if (name.empty() || name.front() == ' ' || name.back() == ' ') std::abort();
  for (char c : name) {
    unsigned char b = static_cast<unsigned char>(c);
    if (b < 32 || b == 127) std::abort();
  }
  SplitName split = SplitCallerName(name);
  DropFileValues v;
  v.firstName = split.first;
  v.lastName = split.last;
  v.colourMode = r.caller->colourMode;
  v.level = r.caller->level;
  v.node = r.caller->node;
  for (const std::string& text : {Door32SysText(v), DoorSysText(v)}) {
    DropFileReading back = ParseDropFile(text);
    if (!back.caller || back.caller->level != r.caller->level ||
        back.caller->node != r.caller->node || back.caller->colourMode != r.caller->colourMode)
      std::abort();
  }
}
