/*
 * Turns a key press into a command by searching a constant table. CommandForKey translates the Qt
 * key with KeyCodeFromQt, then FindCommand walks kRows and takes the first row whose key, Alt and
 * layer conditions hold. The layer bits come from the caller, in the form ModeOf builds. Row order
 * is therefore part of the behaviour: moving a row can change which command a key runs.
 * WebSearchOf later splits a search command into its engine number and text source.
 */
#include "commands/KeyTable.h"

#include <array>

namespace {
using namespace KeyCode;
using C = Command;

// Always and Otherwise are both 0, which FindCommand accepts in any mode; the second name marks a
// row that follows layer-specific ones. A row with either hides later rows of the same key and Alt
// setting, so it must come last among them.
constexpr KeyMode Always = 0;
constexpr KeyMode Otherwise = 0;
constexpr KeyMode EditPanel = Mode::EditPanel;
constexpr KeyMode FilePanel = Mode::FilePanel;
constexpr KeyMode Explorer = Mode::Explorer;
constexpr KeyMode ImageViewer = Mode::ImageViewer;
constexpr KeyMode History = Mode::History;

constexpr bool WithAlt = true;
constexpr bool Plain = false;

// Every key command of the window, in the order its conditions are tested.
// A None row stops the search: the key does nothing in that state.
constexpr std::array kRows = std::to_array<KeyRow>({
    {Esc, Plain, Always, C::CloseViewers},

    {Right, Plain, EditPanel | FilePanel | ImageViewer | History, C::None},
    {Right, Plain, Otherwise, C::ExploreSelectedFav},

    {Left, Plain, EditPanel | FilePanel | ImageViewer | History, C::None},
    {Left, Plain, Explorer, C::CloseExplorer},

    {Up, Plain, EditPanel | FilePanel | History, C::None},
    {Up, Plain, ImageViewer, C::PrevImage},
    {Up, Plain, Explorer, C::SelectPrevFile},
    {Up, Plain, Otherwise, C::SelectPrevRow},
    {Down, Plain, EditPanel | FilePanel | History, C::None},
    {Down, Plain, ImageViewer, C::NextImage},
    {Down, Plain, Explorer, C::SelectNextFile},
    {Down, Plain, Otherwise, C::SelectNextRow},

    {Home, Plain, FilePanel | EditPanel | History, C::None},
    {Home, Plain, Explorer, C::SelectFirstFile},
    {Home, Plain, Otherwise, C::SelectFirstRow},
    {End, Plain, FilePanel | EditPanel | History, C::None},
    {End, Plain, Explorer, C::SelectLastFile},
    {End, Plain, Otherwise, C::SelectLastRow},

    {Backspace, Plain, FilePanel | EditPanel | History, C::None},
    {Backspace, Plain, Explorer, C::FolderUp},

    {Enter, Plain, History, C::RestoreChange},
    {Enter, Plain, EditPanel, C::CommitEdit},
    {Enter, Plain, FilePanel, C::RenameSelected},
    {Enter, Plain, Explorer, C::OpenExplorerEntry},
    {Enter, Plain, Otherwise, C::OpenSelectedFav},

    {F(1), Plain, Always, C::WebSearch1},
    {F(2), Plain, Explorer, C::ShowFileInfo},
    {F(2), Plain, Otherwise, C::WebSearch2},
    {F(3), Plain, Always, C::WebSearch3},
    {F(4), Plain, Always, C::WebSearch4},
    {Digit(1), WithAlt, Always, C::ClipboardSearch1},
    {Digit(2), WithAlt, Always, C::ClipboardSearch2},
    {Digit(3), WithAlt, Always, C::ClipboardSearch3},
    {Digit(4), WithAlt, Always, C::ClipboardSearch4},

    {F(5), Plain, Explorer, C::ReloadFolder},
    {F(5), Plain, Otherwise, C::ShowDirs},
    {F(6), Plain, Always, C::ShowSettings},
    {F(7), Plain, Always, C::ShowText},
    {F(8), Plain, FilePanel, C::DeleteFile},
    {F(11), Plain, Always, C::ResizeWindow},
    {F(12), Plain, Always, C::TogglePopup},

    {Letter('D'), WithAlt, Always, C::AddFolder},
    {Letter('F'), WithAlt, Always, C::AddFile},
    {Letter('C'), WithAlt, Always, C::SetCount},
    {Letter('X'), WithAlt, Explorer, C::None},
    {Letter('X'), WithAlt, Otherwise, C::ReadAndDrop},
    {Letter('T'), WithAlt, Always, C::AddNote},
    {Letter('E'), WithAlt, Always, C::OpenEditPanel},
    {Letter('Q'), WithAlt, EditPanel, C::DeleteWhileEditing},
    {Letter('P'), WithAlt, Always, C::ShowPopularTags},
    {Letter('W'), WithAlt, Always, C::FetchTitles},
    {Digit(8), WithAlt, Explorer, C::SortFilesBySize},
    {Digit(8), WithAlt, Otherwise, C::SortByCount},
    {Digit(9), WithAlt, Explorer, C::SortFilesByTime},
    {Digit(9), WithAlt, Otherwise, C::SortByDateA},
    {Digit(0), WithAlt, Always, C::SortByDateM},
    {Letter('U'), WithAlt, Always, C::UndoChange},
    {Letter('R'), WithAlt, Always, C::RedoChange},
    {Letter('H'), WithAlt, Always, C::ShowHistory},

    {Letter('J'), WithAlt, Always, C::ResizeToJpeg},
    {Letter('K'), WithAlt, Always, C::ConvertToPng},
    {Letter('M'), WithAlt, Always, C::RandomImage},
    {Letter('Z'), WithAlt, Explorer, C::MoveSelectedFile},
    {Ctrl, Plain, Always, C::OpenSelectedInViewer},
});

struct QtKeyCode {
  int qt;
  int code;
};

// Keys converted one by one, since arithmetic on their Qt codes would not give the table codes.
// Two Qt keys may share a code, as Return and Enter do.
constexpr std::array kQtKeys = std::to_array<QtKeyCode>({
    {Qt::Key_Backspace, Backspace},
    {Qt::Key_Return, Enter},
    {Qt::Key_Enter, Enter},
    {Qt::Key_Shift, Shift},
    {Qt::Key_Control, Ctrl},
    {Qt::Key_Alt, KeyCode::Alt},
    {Qt::Key_Escape, Esc},
    {Qt::Key_Space, Space},
    {Qt::Key_End, End},
    {Qt::Key_Home, Home},
    {Qt::Key_Left, Left},
    {Qt::Key_Up, Up},
    {Qt::Key_Right, Right},
    {Qt::Key_Down, Down},
    {Qt::Key_Delete, Delete},
});
}  // namespace

int KeyCodeFromQt(int qtKey, Qt::KeyboardModifiers modifiers) {
  // The keypad's digits arrive with the same Qt codes as the main row and differ by KeypadModifier
  // alone. Without this test Alt+8 on the keypad would sort the list; on the main row it gives
  // Digit(8), which is 56.
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
    return modifiers.testFlag(Qt::KeypadModifier) ? None : Digit(qtKey - Qt::Key_0);
  // Qt reports a letter key as its capital whatever the case typed.
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return Letter(static_cast<char>('A' + (qtKey - Qt::Key_A)));
  // Relies on Qt numbering F1 to F12 consecutively: F5 lies 4 above F1, so F(5) gives 116.
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) return F(1 + (qtKey - Qt::Key_F1));
  for (const QtKeyCode& entry : kQtKeys)
    if (entry.qt == qtKey) return entry.code;
  return None;
}

// Combines the layers instead of choosing one. With the explorer and its file panel shown the mode
// is 4 | 2 = 6, and row order settles the rest: Enter meets the FilePanel row first and renames.
KeyMode ModeOf(const OpenLayers& layers) {
  KeyMode mode = 0;
  if (layers.shown(Layer::EditPanel)) mode |= Mode::EditPanel;
  if (layers.shown(Layer::FilePanel)) mode |= Mode::FilePanel;
  if (layers.shown(Layer::Explorer)) mode |= Mode::Explorer;
  if (layers.shown(Layer::ImageViewer)) mode |= Mode::ImageViewer;
  if (layers.shown(Layer::TextViewer)) mode |= Mode::TextViewer;
  if (layers.shown(Layer::History)) mode |= Mode::History;
  return mode;
}

// The span refers to a constant that lives as long as the program, so callers may keep it.
std::span<const KeyRow> KeyTable() { return kRows; }

Command FindCommand(int key, bool altHeld, KeyMode mode) {
  // An unknown key leaves before the search, so it cannot match a row whose key was left at its
  // default, None.
  if (key == None) return C::None;
  for (const KeyRow& row : kRows) {
    // Alt is tested in one direction: an Alt row needs it held, while a plain row matches with or
    // without it.
    if (row.key != key || (row.alt && !altHeld)) continue;
    // One shared bit is enough. Up with just the explorer open, mode 4, passes the blocking row
    // and the ImageViewer row and gives SelectPrevFile; with the history open too, mode 36, the
    // blocking row returns None first.
    if (row.when == Always || (row.when & mode) != 0) return row.command;
  }
  // Reached, for example, by Left with no layer open, as neither of its rows then holds.
  return C::None;
}

Command CommandForKey(int qtKey, Qt::KeyboardModifiers modifiers, KeyMode mode) {
  return FindCommand(KeyCodeFromQt(qtKey, modifiers), modifiers.testFlag(Qt::AltModifier), mode);
}

WebSearchRequest WebSearchOf(Command command) {
  switch (command) {
    case C::WebSearch1:
      return {1, false};
    case C::WebSearch2:
      return {2, false};
    case C::WebSearch3:
      return {3, false};
    case C::WebSearch4:
      return {4, false};
    case C::ClipboardSearch1:
      return {1, true};
    case C::ClipboardSearch2:
      return {2, true};
    case C::ClipboardSearch3:
      return {3, true};
    case C::ClipboardSearch4:
      return {4, true};
    // Engine 0 marks a command that is no search; WebSearchAddress also turns it down, as it is
    // below 1.
    default:
      return {};
  }
}
