/*
 * Shows an example line in the working colours and feeds keys to a ColourChoice until it reports
 * Accept or Abandon. The example is drawn in the current window, which stays the colour window
 * during the loop because the status-window steps switch back to it. The list itself is touched
 * only after the loop.
 */
#include "filelist/colour_screen.h"

#include <array>
#include <string>

#include "filelist/menu_bar.h"
#include "platform/console.h"
#include "platform/screen.h"

namespace qov::filelist {

namespace pf = qov::platform;

namespace {

// The order must match kMenu, which these values index. kName, kSize and kDescription must also
// follow the order of Slot, since DrawColourMenu adds the field to kName.
enum Item : std::size_t { kFore, kBack, kName, kSize, kDescription, kQuit };

constexpr std::array<MenuItem, 6> kMenu{{
    {'F', "ore", "Change Foreground Colour"},
    {'B', "ack", "Change Background Colour"},
    {'N', "ame", "Name"},
    {'S', "ize", "Size"},
    {'D', "escrip", "Description"},
    {'Q', "uit", "Leave Colour Menu"},
}};

constexpr char kColourStatusTitle[] =
    "\x10 Select with N, S or D keys. Change colours with B or F. Esc to abort \x11";

// The example line's text of each field and its column in the colour window.
struct Example {
  int column;
  const char* text;
};
// Indexed by Slot. Each text ends where the next begins, 0 + 13 = 13 and 13 + 6 = 19, which are
// the widths of the editor's name and size columns.
constexpr std::array<Example, 3> kExample{{
    {0, " EXAMPLE .ARC"},
    {13, "  35K "},
    {19, " This is the place to put the description."},
}};

std::string Padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

unsigned char SlotAttr(const ColourSlot& slot) { return pf::Attribute(slot.fore, slot.back); }

void DrawExample(const ListColours& colours, Slot field) {
  pf::PutTextAt(kExample[field].column, 0, kExample[field].text, SlotAttr(colours.slots[field]));
}

void DrawColourMenu(EditorScreen& screen, const ColourChoice& choice) {
  const std::size_t action = choice.background() ? kBack : kFore;
  const std::size_t field = kName + static_cast<std::size_t>(choice.field());
  pf::WindowId was = pf::CurrentWindow();
  pf::SelectWindow(screen.status);
  DrawMenuBar(kMenu, [&](std::size_t i) { return i == action || i == field; });
  pf::SelectWindow(was);
  // This clears the whole status line, so the two labels must follow it, and the loop writes the
  // colour names again after each redraw.
  screen.DrawStatusLine(std::string(kMenu[action].help) + " of " + kMenu[field].help);
  screen.PutStatusText(43, "Fore: ");
  screen.PutStatusText(62, "Back: ");
}

}  // namespace

void RunColourScreen(EditorScreen& screen, FileList& list) {
  ColourChoice choice(list.colours);
  pf::OpenWindow(screen.colour);
  pf::SetWindowTitle(screen.status, kColourStatusTitle, pf::TitlePlace::Bottom);
  DrawColourMenu(screen, choice);
  pf::SelectWindow(screen.colour);
  for (std::size_t field = 0; field < kExample.size(); ++field) {
    DrawExample(choice.working(), static_cast<Slot>(field));
  }
  pf::SetTextAttr(pf::kGreyOnBlack);
  pf::ClearToEndOfLine();

  ColourChoice::Outcome outcome = ColourChoice::Outcome::Continue;
  while (outcome == ColourChoice::Outcome::Continue) {
    const ColourSlot& slot = choice.working().slots[choice.field()];
    DrawExample(choice.working(), choice.field());
    // Twelve characters hold the longest name, "LightMagenta", and end at column 60, before the
    // "Back: " label at 62.
    screen.PutStatusText(49, Padded(ColourName(slot.fore), 12));
    screen.PutStatusText(68, Padded(ColourName(slot.back), 10));
    pf::KeyEvent key = pf::ReadKeyEvent(true);
    // An extended key becomes -1, so that its code cannot be taken for one of the letters.
    outcome = choice.Key(key.extended ? -1 : key.code);
    DrawColourMenu(screen, choice);
  }

  pf::CloseWindow(screen.colour);
  pf::SetWindowTitle(screen.status, kEditorStatusTitle, pf::TitlePlace::Bottom);
  if (outcome == ColourChoice::Outcome::Accept) {
    list.colours = choice.working();
    list.changed = true;
  }
  screen.SetColumnColours(list.colours);
}

}  // namespace qov::filelist
