#include "store/LinksChange.h"

#include <algorithm>
#include <limits>
#include <unordered_set>
#include <utility>

namespace {

// Where each edit's `before` line stands in `lines`, -1 when it is not
// there. Each line answers for one edit only, so that two edits of equal
// lines (a link captured twice in one second) take two lines.
std::vector<int> FindBefores(const LineList& lines, const LinksChange& change) {
  std::vector<int> found(change.edits.size(), -1);
  std::unordered_set<int> taken;
  const int count = lines.count();
  for (size_t e = 0; e < change.edits.size(); ++e) {
    const LineEdit& edit = change.edits[e];
    if (!edit.before) continue;
    const std::string_view text = *edit.before;
    int at = -1;
    if (edit.from >= 0 && edit.from < count && !taken.contains(edit.from) && lines[edit.from] == text) {
      at = edit.from;
    } else {
      at = lines.lastIndexOf(text);
      if (at >= 0 && taken.contains(at)) {
        // An equal line answered for an earlier edit: the next one below.
        int below = at - 1;
        while (below >= 0 && (taken.contains(below) || lines[below] != text)) --below;
        at = below;
      }
    }
    if (at >= 0) {
      taken.insert(at);
      found[e] = at;
    }
  }
  return found;
}

}  // namespace

LinksChange ApplyLinksChange(LineList& lines, const LinksChange& change, WhenGone whenGone, int* follow) {
  const std::vector<int> found = FindBefores(lines, change);
  const int count = lines.count();

  // What becomes of each line of the list: kept, removed, or replaced in
  // its place by the `after` of the edit of that number.
  constexpr int kKept = -1;
  constexpr int kRemoved = -2;
  std::vector<int> fate;
  // The edit whose `before` each removed line was, for `follow`.
  std::vector<std::pair<int, size_t>> replacedLines;
  struct NewLine {
    size_t edit;
    int to;
  };
  std::vector<NewLine> newLines;
  for (size_t e = 0; e < change.edits.size(); ++e) {
    const LineEdit& edit = change.edits[e];
    if (found[e] >= 0) {
      if (fate.empty()) fate.assign(static_cast<size_t>(count), kKept);
      const bool inPlace = edit.after && edit.to < 0;
      fate[static_cast<size_t>(found[e])] = inPlace ? static_cast<int>(e) : kRemoved;
      if (edit.after && !inPlace) {
        newLines.push_back({e, edit.to});
        replacedLines.emplace_back(found[e], e);
      }
    } else if (edit.after && (!edit.before || whenGone == WhenGone::Restore)) {
      newLines.push_back({e, edit.to});
    }
  }

  LinksChange made;
  made.command = change.command;
  if (fate.empty() && newLines.empty()) {
    if (follow) *follow = (*follow >= 0 && *follow < count) ? *follow : -1;
    return made;
  }

  // New lines with a place go there in rising order of place; the others
  // after every line, in the order given.
  std::stable_sort(newLines.begin(), newLines.end(), [](const NewLine& a, const NewLine& b) {
    const auto key = [](int to) { return to < 0 ? std::numeric_limits<int>::max() : to; };
    return key(a.to) < key(b.to);
  });

  const LineIds& old = lines.ids();
  LineIds ids;
  ids.reserve(old.size() + newLines.size());
  std::vector<int> placedAt(change.edits.size(), -1);
  const int followed = follow ? *follow : -1;
  int followedTo = -1;
  size_t next = 0;
  const auto place = [&](size_t edit) {
    placedAt[edit] = static_cast<int>(ids.size());
    ids.push_back(lines.addToStore(*change.edits[edit].after));
  };
  for (int i = 0; i < count; ++i) {
    while (next < newLines.size() && newLines[next].to >= 0 && static_cast<size_t>(newLines[next].to) <= ids.size())
      place(newLines[next++].edit);
    const int what = fate.empty() ? kKept : fate[static_cast<size_t>(i)];
    if (what == kRemoved) continue;
    if (i == followed) followedTo = static_cast<int>(ids.size());
    if (what == kKept)
      ids.push_back(old[static_cast<size_t>(i)]);
    else
      place(static_cast<size_t>(what));
  }
  while (next < newLines.size()) place(newLines[next++].edit);
  lines.idsForChange() = std::move(ids);
  if (follow) {
    // A line replaced elsewhere is followed to where its new line went.
    for (const auto& [line, edit] : replacedLines)
      if (line == followed) followedTo = placedAt[edit];
    *follow = followedTo;
  }

  for (size_t e = 0; e < change.edits.size(); ++e) {
    if (found[e] < 0 && placedAt[e] < 0) continue;
    LineEdit edit;
    if (found[e] >= 0) {
      edit.before = change.edits[e].before;
      edit.from = found[e];
    }
    if (placedAt[e] >= 0) {
      edit.after = change.edits[e].after;
      edit.to = placedAt[e];
    }
    made.edits.push_back(std::move(edit));
  }
  return made;
}

LinksChange InverseOf(const LinksChange& change, std::string command) {
  LinksChange inverse;
  inverse.command = std::move(command);
  inverse.edits.reserve(change.edits.size());
  for (const LineEdit& edit : change.edits) inverse.edits.push_back({edit.after, edit.before, edit.to, edit.from});
  return inverse;
}

std::vector<std::string_view> AddedLines(const LinksChange& change) {
  std::vector<std::string_view> added;
  for (const LineEdit& edit : change.edits)
    if (edit.after) added.push_back(*edit.after);
  return added;
}
