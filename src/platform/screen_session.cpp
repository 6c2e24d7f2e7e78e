#include "platform/screen.h"

namespace qov::platform {

void StartScreen() { ResetScreen(); }
void EndScreen() {}
void Refresh() {}

}  // namespace qov::platform
