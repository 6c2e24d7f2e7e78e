/*
 * Defines the editor's windows once and draws list pages, single cells and status texts in them.
 * Open must run first, since it fills in the window ids and the colours that the other methods
 * use. DrawPage rewrites all three columns and changes the current window, while the cell and
 * status methods go through InWindow and leave window, cursor and colour as they found them.
 */
#include "filelist/editor_screen.h"

#include "filelist/list_navigation.h"
#include "filelist/menu_bar.h"

namespace qov::filelist {

namespace pf = qov::platform;

namespace {

constexpr pf::FrameChars kStatusFrame{204, 205, 185, 186, 186, 200, 205, 188};

unsigned char SlotAttr(const ListColours& colours, Slot slot) {
  return pf::Attribute(colours.slots[slot].fore, colours.slots[slot].back);
}

// The columns cover 1-13, 14-19 and 20-78, together the 78 positions inside the main window's
// frame, and start on row 1, below its top edge.
pf::WindowId Column(int left, int right, unsigned char attr) {
  pf::WindowSpec spec;
  spec.left = left;
  spec.right = right;
  spec.top = 1;
  spec.bottom = static_cast<int>(kPageRows);
  spec.textAttr = attr;
  spec.saveUnder = false;
  return pf::DefineWindow(spec);
}

// Runs a drawing step in another window and comes back to the current one
// with its cursor where it was.
template <typename Draw>
void InWindow(pf::WindowId window, Draw draw) {
  // Window, cursor and attribute are read before the switch. The old window is selected again
  // before the cursor is set, because GotoXY counts in the current window.
  pf::WindowId was = pf::CurrentWindow();
  int x = pf::WhereX(), y = pf::WhereY();
  unsigned char attr = pf::TextAttr();
  pf::SelectWindow(window);
  draw();
  pf::SelectWindow(was);
  pf::SetTextAttr(attr);
  pf::GotoXY(x, y);
}

}  // namespace

// A size of 5 marked new gives "  5K+", and 35 without the mark gives " 35K ". The blank in place
// of "+" wipes out an old mark when the cell is redrawn. Sizes above 999 are not cut.
std::string SizeCellText(const FileListEntry& entry) {
  std::string size = std::to_string(entry.size);
  if (size.size() < 3) size.insert(0, 3 - size.size(), ' ');
  return size + "K" + (entry.isNew ? "+" : " ");
}

void EditorScreen::Open(const ListColours& listColours) {
  colours = listColours;
  const unsigned char frame = pf::Attribute(pf::kWhite, pf::kBlue);

  pf::WindowSpec spec;
  spec.left = 0, spec.top = 0, spec.right = 79, spec.bottom = 21;
  spec.framed = true;
  spec.frameAttr = frame;
  spec.title = "\x10 QOVFINF3 - File List Compiler V3.55 \x11";
  main = pf::DefineWindow(spec);

  pf::WindowSpec statusSpec;
  statusSpec.left = 0, statusSpec.top = 21, statusSpec.right = 79, statusSpec.bottom = 24;
  statusSpec.textAttr = StatusAttr();
  statusSpec.framed = true;
  statusSpec.frame = kStatusFrame;
  statusSpec.frameAttr = frame;
  statusSpec.title = kEditorStatusTitle;
  statusSpec.titlePlace = pf::TitlePlace::Bottom;
  status = pf::DefineWindow(statusSpec);

  name = Column(1, 13, SlotAttr(colours, kNameSlot));
  size = Column(14, 19, SlotAttr(colours, kSizeSlot));
  description = Column(20, 78, SlotAttr(colours, kDescriptionSlot));

  pf::WindowSpec dialogSpec;
  dialogSpec.textAttr = StatusAttr();
  dialogSpec.framed = true;
  dialogSpec.frameAttr = StatusAttr();
  dialog = pf::DefineWindow(dialogSpec);

  pf::WindowSpec colourSpec;
  colourSpec.left = 0, colourSpec.top = 19, colourSpec.right = 79, colourSpec.bottom = 21;
  colourSpec.framed = true;
  // The last three characters equal the first three of kStatusFrame, since this window's bottom
  // row is row 21, the status window's top row.
  colourSpec.frame = pf::FrameChars{201, 205, 187, 186, 186, 204, 205, 185};
  colourSpec.frameAttr = frame;
  colourSpec.title = "\x10 Colour Configuration \x11";
  colour = pf::DefineWindow(colourSpec);

  pf::ShowCursor(false);
  // The main window is opened before the columns that lie inside it; opened later it would cover
  // them.
  pf::OpenWindow(main);
  pf::OpenWindow(status);
  pf::OpenWindow(name);
  pf::OpenWindow(size);
  pf::OpenWindow(description);
}

void EditorScreen::SetColumnColours(const ListColours& listColours) {
  colours = listColours;
  pf::SetWindowAttr(name, SlotAttr(colours, kNameSlot));
  pf::SetWindowAttr(size, SlotAttr(colours, kSizeSlot));
  pf::SetWindowAttr(description, SlotAttr(colours, kDescriptionSlot));
}

void EditorScreen::DrawPage(const FileList& list, std::size_t page) {
  const std::size_t first = page * kPageRows;
  // A page past the end has first above end, so the columns are cleared and no row is drawn.
  const std::size_t end = std::min(first + kPageRows, list.displayCount());
  struct ColumnText {
    pf::WindowId window;
    Slot slot;
  } const columns[] = {{name, kNameSlot}, {size, kSizeSlot}, {description, kDescriptionSlot}};
  for (const ColumnText& column : columns) {
    pf::SelectWindow(column.window);
    unsigned char attr = SlotAttr(colours, column.slot);
    pf::SetTextAttr(attr);
    pf::ClearWindow();
    for (std::size_t i = first; i < end; ++i) {
      const FileListEntry& entry = list.Shown(i);
      // One branch returns a new string, so the conditional makes a temporary; the const reference
      // keeps it alive until the row is drawn.
      const std::string& text = column.slot == kNameSlot   ? entry.name
                                : column.slot == kSizeSlot ? SizeCellText(entry)
                                                           : entry.description;
      pf::PutTextAt(1, static_cast<int>(i - first), text, attr);
    }
  }
}

void EditorScreen::DrawCursor(const FileList& list, std::size_t index, bool on) {
  if (index >= list.displayCount()) return;
  unsigned char attr = SlotAttr(colours, kNameSlot);
  if (on) {
    // Black on light grey marks the entry. If the name colour is itself black, the mark is light
    // grey on black so that it stands out.
    attr = colours.slots[kNameSlot].fore == pf::kBlack
               ? pf::Attribute(pf::kLightGrey, pf::kBlack)
               : pf::Attribute(pf::kBlack, pf::kLightGrey);
  }
  InWindow(name, [&] {
    // The leading blank fills column 0, which DrawPage leaves empty, so the mark covers it too.
    pf::PutTextAt(0, static_cast<int>(index % kPageRows), " " + list.Shown(index).name, attr);
  });
}

void EditorScreen::DrawSizeCell(const FileList& list, std::size_t index) {
  if (index >= list.displayCount()) return;
  InWindow(size, [&] {
    pf::PutTextAt(1, static_cast<int>(index % kPageRows), SizeCellText(list.Shown(index)),
                  SlotAttr(colours, kSizeSlot));
  });
}

void EditorScreen::OpenDialog(int left, int top, int right, int bottom) {
  pf::MoveWindow(dialog, left, top, right, bottom);
  pf::OpenWindow(dialog);
}

void EditorScreen::CloseDialog() { pf::CloseWindow(dialog); }

void EditorScreen::DrawStatusLine(std::string_view help) {
  InWindow(status, [&] {
    pf::SetTextAttr(StatusAttr());
    pf::GotoXY(0, 1);
    pf::ClearToEndOfLine();
    pf::PutTextAt(kHelpColumn, 1, help, StatusTextAttr());
  });
}

void EditorScreen::PutStatusText(int column, std::string_view text) {
  InWindow(status, [&] { pf::PutTextAt(column, 1, text, StatusTextAttr()); });
}

void EditorScreen::ClearStatusFrom(int column) {
  InWindow(status, [&] {
    pf::SetTextAttr(StatusAttr());
    pf::GotoXY(column, 1);
    pf::ClearToEndOfLine();
  });
}

}  // namespace qov::filelist
