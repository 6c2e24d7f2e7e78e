// The key column of a menu line: the board's key template with the entry's
// key in place of its first "*".
#pragma once

#include <string>
#include <string_view>

namespace qov::menu {

// The coded text of the key column, "^C0" in front when it sets no colour
// of its own. The key always reaches the screen as itself: a digit right
// after a colour code ("^C0*" with key 1) would otherwise be read as part of
// the code's number, and a caret as the start of a code.
std::string KeyColumn(std::string_view keyTemplate, char key);

}  // namespace qov::menu
