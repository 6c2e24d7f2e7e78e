// The browser's screen: three unframed windows (header, text, menu) over the
// full screen and a framed pop-up box for notices, questions and input
// fields. Everything from the message base (names, subjects, texts) is
// written into the screen model and reaches the terminal only as glyphs.
#pragma once

#include <string>
#include <string_view>

#include "messages/tool_state.h"
#include "platform/console.h"

namespace qov::messages {

enum class BoxAnswer { Yes, No, Escape };

// The notices of changes that cannot be saved.
inline constexpr const char* kReadOnlyNotice = "MESSAGE.IDX is read-only. Press any key.";
inline constexpr const char* kIndexNotice = "Unable to write MESSAGE.IDX. Press any key.";
inline constexpr const char* kIndexReadNotice = "Unable to read MESSAGE.IDX. Press any key.";
inline constexpr const char* kTextNotice = "Unable to create message text. Press any key.";

// Defines the windows and opens the three browser windows.
void SetUpScreen(Tool& tool);
// Clears the whole screen in the full-screen window and makes it current.
void ClearFullScreen();

// A notice (text centred, any key closes it) or a question (text from the
// left, the default "Y" or "N" after it; Y, y, or RETURN with default Y say
// yes; Esc is Escape; every other key, also an extended one, is no).
BoxAnswer MessageBox(Tool& tool, std::string_view text, char defaultAnswer, bool question);
void Notice(Tool& tool, std::string_view text);
// A change that could not be saved: the notice, and in a batch run (the
// purges) its detail on standard error and a failing exit status. A batch
// run fed its answers on standard input shows the notice without letting
// it take one of them.
void FailureNotice(Tool& tool, std::string_view notice, std::string_view detail);
// The detail of a failed file operation: "area 2: path what: reason" (the
// area only in multi-area mode, the reason when errno gives one).
std::string FailureDetail(const Tool& tool, std::string_view path, std::string_view what,
                          int error);
BoxAnswer Ask(Tool& tool, std::string_view text, char defaultAnswer);

// Edits a field of the given size in the pop-up box under a title; false
// when the sysop pressed Esc (value is then left as it was). typed, when
// given, tells whether a character was typed at all.
bool InputBox(Tool& tool, std::string_view title, std::string_view prompt, std::string& value,
              std::size_t size, bool* typed = nullptr);

// The header of the current message, or one of its rows 0 to 3.
void ShowHeader(Tool& tool);
void ShowHeaderRow(Tool& tool, int row);
// "Total: " and the number of messages in the index, at the end of row 0.
void ShowTotal(Tool& tool);
// Clears the header and text windows.
void ClearMessage(Tool& tool);
// The current message's text from the top of the cleared text window, page
// by page with the More question.
void ShowText(Tool& tool);
// The command lines of the area's mode and, in multi-area mode, the area line.
void DrawMenus(Tool& tool);

// " 3 Feb 90 - 09:05": a header's date and time.
std::string FormatHeaderDate(std::uint32_t packedDate, std::uint32_t seconds);

}  // namespace qov::messages
