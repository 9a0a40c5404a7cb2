#pragma once
// The branches of the bookmark key commands that need no window: what a
// command does given the texts and the focus the window reads for it.

#include <functional>
#include <string>
#include <string_view>

// Alt+T adds a note with this tag; a search box that is empty or holds
// kNoteMaxBytes bytes or more adds kNewNoteText instead of its text.
inline constexpr std::string_view kNoteTag = ".text";
inline constexpr std::string_view kNewNoteText = "new line";
inline constexpr size_t kNoteMaxBytes = 150;

// The path of the note Alt+T adds for the search box's text. No duplicate
// test is made.
std::string NoteTextFor(std::string_view searchText);

// Alt+C asks for the visit count within these bounds; a cancelled prompt
// gives the default, so the count becomes "0".
inline constexpr int kCountDefault = 0;
inline constexpr int kCountMin = 0;
inline constexpr int kCountMax = 9999;

// Alt+X reads a web link once and drops it: the selected bookmark is
// deleted, then its path opened. Any other bookmark is left alone and a
// message box says kNotWebAddressMessage.
enum class ReadAndDropAction { DeleteThenOpen, SayNope };
inline constexpr std::string_view kNotWebAddressMessage = "nope";
ReadAndDropAction ReadAndDropFor(const std::string& path,
                                 const std::function<bool(const std::string&)>& isWebAddress);

// Right opens the selected bookmark in the explorer only when its Tag is
// exactly ".dir" (same case, whole tag).
bool ExploresOnRight(std::string_view tag);

// The box of the edit panel that has the keyboard focus.
enum class EditFocus { Other, MemoTag, MemoPath };

// Alt+E: the box that takes the focus for a bookmark's Tag. A tag containing
// ".text" or "-translation-", ignoring case, marks a line whose text is
// what one edits (a note, a translation), so the path box; otherwise the tag
// box.
EditFocus EditFocusForTag(std::string_view tag);

// Alt+Q deletes the selected bookmark only with the edit panel open and the
// tag or the path box focused.
bool DeletesWhileEditing(EditFocus focus);

// The text up to the first line break (CR or LF); all of it when there is
// none.
std::string_view FirstLine(std::string_view text);

// Enter with the edit panel open.
struct EditCommit {
  enum class Kind {
    Nothing,  // the panel stays open and nothing changes
    SetTag,   // SetFavTag of the selected bookmark with `text`, then hide PanelInfo
    SetPath,  // SetFavPath of the selected bookmark with `text`, then hide PanelInfo
  };
  Kind kind = Kind::Nothing;
  std::string text;
};

// The tag box commits its first line, even an empty one (an empty tag); the
// path box commits its first line only when it is not empty.
EditCommit DecideEditCommit(EditFocus focus, std::string_view tagText, std::string_view pathText);
