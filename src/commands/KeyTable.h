#pragma once
// The keyboard commands as a table: which command a key press runs, decided
// by the key, whether Alt is held and which layers of the window are open.
//
// The window turns a Qt key event into the table's key in one place
// (KeyFromQt) and dispatches on the Command it gets back. Conditions that
// depend on data rather than on the open layers (the selected bookmark's
// tag, the box that has the focus, the entry under the explorer selection)
// are the command's own business; see KeyRules.h.
//
// Modifier rule: a command written Alt+key runs only while Alt is held, and
// other modifiers held with it do not matter; every other command ignores
// all modifiers (Ctrl+Enter acts as Enter, Alt+F1 as F1). Digits and letters
// without Alt do nothing.

#include <Qt>
#include <span>

#include "app/OpenLayers.h"

// The key codes the table is written in: the desktop's classic virtual key
// codes.
namespace KeyCode {
inline constexpr int None = 0;
inline constexpr int Backspace = 8;
inline constexpr int Enter = 13;
inline constexpr int Shift = 16;
inline constexpr int Ctrl = 17;  // the Ctrl key itself
inline constexpr int Alt = 18;
inline constexpr int Esc = 27;
inline constexpr int Space = 32;
inline constexpr int End = 35;
inline constexpr int Home = 36;
inline constexpr int Left = 37;
inline constexpr int Up = 38;
inline constexpr int Right = 39;
inline constexpr int Down = 40;
inline constexpr int Delete = 46;
// "0".."9" of the main keyboard are 48..57, "A".."Z" are 65..90.
constexpr int Digit(int d) { return 48 + d; }
constexpr int Letter(char upper) { return upper; }
// F1..F12 are 112..123.
constexpr int F(int n) { return 111 + n; }
}  // namespace KeyCode

// Table key of a Qt key code (Qt::Key); KeyCode::None for a key the
// commands do not know. Both Enter keys give Enter; the digits of the numeric
// keypad are not the digit keys.
int KeyCodeFromQt(int qtKey, Qt::KeyboardModifiers modifiers);

// The layers the commands tell apart, as bits. Several can be open at once:
// the file panel lies inside the explorer.
using KeyMode = unsigned;
namespace Mode {
inline constexpr KeyMode EditPanel = 1u << 0;    // PanelInfo, the bookmark editor
inline constexpr KeyMode FilePanel = 1u << 1;    // PanelFilesBottom
inline constexpr KeyMode Explorer = 1u << 2;     // PanelFiles
inline constexpr KeyMode ImageViewer = 1u << 3;  // PanelImageViewer
inline constexpr KeyMode TextViewer = 1u << 4;   // PanelTextViewer
inline constexpr KeyMode History = 1u << 5;      // MemoHistory, the list of recent changes
}  // namespace Mode

// The mode of the layers on screen (OpenLayers::shown): a file panel left
// open inside a closed explorer is not open.
KeyMode ModeOf(const OpenLayers& layers);

enum class Command {
  None,

  // Bookmarks, search and the window.
  CloseViewers,        // Esc: stops a title fetch, else closes the uppermost layer
  ExploreSelectedFav,  // Right: a ".dir" bookmark opens in the explorer
  SelectPrevRow,       // Up in the bookmark list, wrapping
  SelectNextRow,       // Down
  SelectFirstRow,      // Home
  SelectLastRow,       // End
  CommitEdit,          // Enter in the edit panel
  OpenSelectedFav,     // Enter on the bookmark list
  WebSearch1,          // F1..F4: search engine n on the search box's text
  WebSearch2,
  WebSearch3,
  WebSearch4,
  ClipboardSearch1,  // Alt+1..Alt+4: search engine n on the clipboard's text
  ClipboardSearch2,
  ClipboardSearch3,
  ClipboardSearch4,
  ShowDirs,            // F5: presses PanelShowDirs
  ShowSettings,        // F6: presses PanelShowSettings
  ShowText,            // F7: presses PanelShowText
  ResizeWindow,        // F11: presses PanelResize
  TogglePopup,         // F12: shows or hides PanelPopup
  AddFolder,           // Alt+D: folder dialog, then PurgeAndAddPathFav
  AddFile,             // Alt+F: file dialog, then AddPathFav
  SetCount,            // Alt+C: AskNumber, then SetFavCount
  ReadAndDrop,         // Alt+X: delete the selected web link and open it
  AddNote,             // Alt+T
  OpenEditPanel,       // Alt+E
  DeleteWhileEditing,  // Alt+Q, acts when the tag or path box has the focus
  ShowPopularTags,     // Alt+P: CloseViewers, then ShowPopularTags
  FetchTitles,         // Alt+W: page titles of the captured links the list shows
  SortByCount,         // Alt+8: presses PanelCompareFavCount
  SortByDateA,         // Alt+9: presses PanelCompareFavDateA
  SortByDateM,         // Alt+0: presses PanelCompareFavDateM
  UndoChange,          // Alt+U: takes the last change to links.txt back
  RedoChange,          // Alt+R: makes the last change taken back again
  ShowHistory,         // Alt+H: the recent changes, newest first
  RestoreChange,       // Enter in the history: brings the row's lines back

  // The explorer, the file panel and the viewers.
  CloseExplorer,         // Left: hides PanelFiles
  FolderUp,              // Backspace: presses PanelFilesUp
  PrevImage,             // Up in the image viewer
  NextImage,             // Down in the image viewer
  SelectPrevFile,        // Up in the explorer, wrapping
  SelectNextFile,        // Down
  SelectFirstFile,       // Home
  SelectLastFile,        // End
  RenameSelected,        // Enter in the file panel, when MemoRenameFile has the focus
  OpenExplorerEntry,     // Enter in the explorer; see ReadKind::Enter
  ShowFileInfo,          // F2
  ReloadFolder,          // F5
  DeleteFile,            // F8: presses PanelFilesDel
  SortFilesBySize,       // Alt+8: presses PanelSortSize
  SortFilesByTime,       // Alt+9: presses PanelSortTime
  ResizeToJpeg,          // Alt+J: presses PanelImgResize
  ConvertToPng,          // Alt+K
  RandomImage,           // Alt+M
  MoveSelectedFile,      // Alt+Z
  OpenSelectedInViewer,  // the Ctrl key: opens or closes the viewers
};

// One row of the table. A key's rows are tried in order and the first whose
// condition holds decides, even when its command is None ("nothing").
struct KeyRow {
  int key = KeyCode::None;
  bool alt = false;  // written Alt+key: needs Alt held
  KeyMode when = 0;  // any of these layers open; 0 for always / otherwise
  Command command = Command::None;
};

std::span<const KeyRow> KeyTable();

// The command for a table key; Command::None when no row applies.
Command FindCommand(int key, bool altHeld, KeyMode mode);

// The window's entry: a Qt key event straight to its command.
Command CommandForKey(int qtKey, Qt::KeyboardModifiers modifiers, KeyMode mode);

// The search engine (1..4) a search command uses, and where its subject
// comes from; engine 0 for any other command.
struct WebSearchRequest {
  int engine = 0;
  bool fromClipboard = false;
};
WebSearchRequest WebSearchOf(Command command);
