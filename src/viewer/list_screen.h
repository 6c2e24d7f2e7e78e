// The "Files available" screen: the heading, its underline and one
// numbered line per entry.
#pragma once

#include "viewer/viewer_config.h"

namespace qov::viewer {

void ShowList(const ViewerConfig& config);

}  // namespace qov::viewer
