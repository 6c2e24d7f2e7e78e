/*
 * Passes QOVUSER3's output and key waits on to the platform console.
 */
#include "users/qovuser3_console.h"

#include "platform/ascii.h"
#include "platform/console.h"

namespace qov::users {

void Say(std::string_view text) { platform::ConsoleWrite(text); }

void WaitAnyKey() { platform::ReadKeyEvent(true); }

char WaitForKey(std::string_view accepted) {
  for (;;) {
    platform::KeyEvent key = platform::ReadKeyEvent(true);
    // An extended key's code must not be taken for a letter.
    if (key.extended) continue;
    char c = platform::AsciiUpper(static_cast<char>(key.code));
    // c is already upper case, so accepted must hold capitals; PurgeAsking's "YN\r" also lets
    // Enter through, which counts as no.
    if (accepted.find(c) != std::string_view::npos) return c;
  }
}

}  // namespace qov::users
