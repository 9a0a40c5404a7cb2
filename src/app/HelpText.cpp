/*
 * Keeps the help panel's text as a fixed table of lines and joins it into one string on request.
 * The entries are views of string literals, which live as long as the program, so the table owns
 * no text and the views never dangle. HelpText walks the table from first to last, so the order of
 * the entries is the order of the text. Adjacent literals merge in C++, so each entry needs its
 * comma, or two help lines would run together.
 */
#include "app/HelpText.h"

// to_array makes a wrong count of lines a compile error.
const std::array<std::string_view, 58> HelpLines = std::to_array<std::string_view>({
    "Hyperlinks from your clipboard will be added to bookmarks automatically.",
    "You can tag or delete them later.",
    " ",
    "\"Hot Corner\" is the top center of your screen. Not really a corner.",
    "Move your mouse to the top center to quickly restore the program.",
    "You can disable it in settings.",
    " ",
    "========== BOOKMARKS HOTKEYS ==========",
    "F1-F4 = Internet search from the search box",
    "Alt+1..4 = Internet search from your clipboard",
    "You can modify your search engines in settings",
    "Alt+8, +9, +0 = sort bookmarks (by number of visits, date modified, date accessed)",
    "F5 = show only folders",
    "F6 = show settings",
    "Alt+E = edit link",
    "Alt+Q = delete link (only while editing)",
    "Alt+D = add a folder to bookmarks",
    "Alt+F = add a file to bookmarks",
    "Alt+T = add text (.text)",
    "Alt+X = open link and remove it from the bookmarks",
    "Alt+C = reset/change link counter",
    "Alt+P = show popular tags",
    "Alt+W = fetch the page titles of the captured links shown (tag1); ESC stops",
    "ESC = start searching / close popup windows",
    "ENTER = open selected link",
    "ENTER (while editing) = rename link / tag",
    "Mouse wheel click = open selected link",
    "F11 = resize window",
    " ",
    "========== SEARCH SUFFIXES ==========",
    "-f = File search. Example: filename-f",
    "-dead = links found dead by tagvane --check. Example: news-dead",
    " ",
    "========== FILE EXPLORER HOTKEYS ==========",
    "F2 = rename file / folder",
    "F5 = reload folder",
    "F8 = delete file / folder (only when the file info menu is active)",
    "Alt+8 = sort folder by file size",
    "Alt+9 = sort folder by date modified",
    "Alt+J = resize and save image as JPG (size %, quality 10-100)",
    "Alt+K = resize and save image as PNG (size %)",
    "Alt+Z = move file",
    "Left and Right arrows = show / hide the file explorer (when a folder is selected)",
    "Ctrl = open image viewer (when an image is selected)",
    "ENTER = open selected file / folder",
    "ENTER (while editing) = rename file / folder",
    "Mouse wheel click = open selected file / open image viewer",
    " ",
    "========== IMAGE VIEWER HOTKEYS ==========",
    "Click on the left / right side of the image = previous / next image",
    "UP / DOWN keys = previous / next image",
    "Right mouse button = show random image",
    "Alt+M = show random image",
    "Mouse wheel click = close image viewer",
    " ",
    " ",
    "=====================================",
    "Tagvane is freeware for non-commercial use and comes without any warranty.",
});

// Builds a new string on each call, which the caller owns and may change without touching the
// table. Entries are copied as they stand, with no trimming or wrapping: "a", " ", "b" would
// become "a", LF, space, LF, "b", so a spacer entry keeps its single space.
std::string HelpText() {
  std::string text;
  for (size_t i = 0; i < HelpLines.size(); ++i) {
    // The LF goes before each entry except the first, which is what leaves the text without one at
    // its end.
    if (i > 0) text += '\n';
    text += HelpLines[i];
  }
  return text;
}
