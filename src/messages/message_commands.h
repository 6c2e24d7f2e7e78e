// The browser commands that change, write or remove messages and check the
// names put into them. Each works on the browser's current message.
#pragma once

#include <string>
#include <string_view>

#include "messages/browser.h"
#include "messages/posting.h"
#include "messages/tool_state.h"

namespace qov::messages {

// K: asks, then removes the header and its text.
Move KillMessage(Tool& tool);
// R, P: switch received and private.
void ToggleReceived(Tool& tool);
void TogglePrivate(Tool& tool);
// S, F, T: edit subject, author, addressee.
void EditSubject(Tool& tool);
void EditFrom(Tool& tool);
void EditTo(Tool& tool);
// E: runs the external editor on the text.
Move EditText(Tool& tool);
// V, I: validate the author, add the author to a member list.
void ValidateAuthor(Tool& tool);
void IncludeAuthor(Tool& tool);
// A, M, =, J: answer, make, copy, copies to users.
Move AnswerMessage(Tool& tool);
Move MakeMessage(Tool& tool);
Move CopyMessage(Tool& tool);
Move SendCopies(Tool& tool);
// The first message of an area without an index; true when it was written.
bool CreateFirstMessage(Tool& tool);

}  // namespace qov::messages
