#pragma once
// A change to links.txt told as lines: what each line was and what it
// became. Every change the program makes to the file is one of these, so
// that it can be applied to the file as it is at the moment of saving (an
// editor or another Tagvane may have changed it meanwhile), kept in the
// history, and taken back.
//
// Lines are found by their text; a position only says where to look first
// and where a line that comes back belongs, so that taking a change back
// gives the file its old bytes in their old order.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/LineList.h"

struct LineEdit {
  std::optional<std::string> before;  // the line as it was; none for a new line
  std::optional<std::string> after;   // what it became; none for a removed line
  int from = -1;  // index of `before` in the list before the change; -1: unknown
  int to = -1;    // index of `after` in the list after the change; -1: at the end

  bool operator==(const LineEdit&) const = default;
};

struct LinksChange {
  // What was done, as the history lists it ("Tag changed", "Deleted").
  std::string command;
  std::vector<LineEdit> edits;

  bool empty() const { return edits.empty(); }
  bool operator==(const LinksChange&) const = default;
};

// What happens to an edit whose `before` line is not in the list (someone
// else changed or removed it since).
enum class WhenGone {
  Skip,     // the edit is dropped: a change meant for a line never lands on another
  Restore,  // its `after` line is added all the same: taking a change back brings its lines back
};

// Applies `change` to `lines` in one pass, whatever its size. Each `before`
// is looked for at `from` first, then anywhere (the last line of that text
// not matched yet); a found line is removed, or replaced by `after`: in its
// place when `to` is -1, else the new line goes to `to`. New lines go to
// their `to` once the lines are removed, in rising order of `to`; one
// beyond the end, or at -1, goes to the end, in the order given. So a
// change taken back puts every line where it stood, even when the list was
// sorted again since (a line whose path changed moved with it).
//
// Returns the change as made, with the indexes where its lines were found
// and put: what the history records. Edits that did nothing are left out,
// so an empty result means the list did not change.
//
// `follow`, when given, is an index into the list before the change; it
// comes back as the index of the same line after it (of its replacement
// when the line was replaced), -1 when the line went.
LinksChange ApplyLinksChange(LineList& lines, const LinksChange& change, WhenGone whenGone,
                             int* follow = nullptr);

// The change that takes `change` (as ApplyLinksChange made it) back: each
// edit's lines and indexes swapped, so that new lines are looked for where
// they were put and removed lines go back where they were.
LinksChange InverseOf(const LinksChange& change, std::string command);

// The lines a change brought back or added (its `after` texts), for a
// notice of what an undo restored.
std::vector<std::string_view> AddedLines(const LinksChange& change);
