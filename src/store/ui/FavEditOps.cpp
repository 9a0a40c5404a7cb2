/*
 * Builds LineEdits (the old text, the new text and a position) for bookmark changes asked for by
 * the window or the program, and hands them to CommitChange as one named change. The editing
 * functions call SyncWithDisk before they look at FavList or SelectedFav, because the sync may
 * replace the list and move the selection; an index or line taken earlier could mean another
 * bookmark. The folder check splits in two: a JobRunner job probes a copy of the paths, and the
 * function it returns does the removal on the list as it is by then.
 */
#include "store/ui/FavEditOps.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/JobRunner.h"
#include "app/ui/Form1.h"
#include "app/ui/Layers.h"
#include "store/DeadFolders.h"
#include "store/FavEdit.h"
#include "store/FavRecord.h"
#include "store/LinksChange.h"
#include "store/TextCase.h"
#include "store/Visit.h"
#include "store/ui/LinksOps.h"
#include "view/TextCompare.h"
#include "view/ui/SearchOps.h"
#include "view/ui/ViewOps.h"

namespace {

constexpr const char* kNotStorable = "Not saved: ^ and line breaks cannot be stored";

bool Storable(TForm1& form, const std::string& text) {
  if (IsStorableField(text)) return true;
  DrawNotice(form, form.ImageSearch, kNotStorable);
  return false;
}

// Must be asked after the sync, which sets SelectedFav to -1 when the selected line has gone from
// the file.
bool HasSelection(const AppState& state) {
  return state.SelectedFav >= 0 && state.SelectedFav < state.FavList.count();
}

// Line i becomes `after`, in its place.
LineEdit Replacing(const LineList& lines, int i, std::string after) {
  return {std::string(lines[i]), std::move(after), i, -1};
}

// No old text means an addition; DeleteSelectedFav does the reverse and leaves out the new text.
LineEdit Adding(std::string line) { return {std::nullopt, std::move(line), -1, -1}; }

bool Commit(TForm1& form, std::string command, std::vector<LineEdit> edits,
            ChangedBy by = ChangedBy::User) {
  CommitOptions options;
  options.by = by;
  const std::optional<LinksChange> made =
      CommitChange(form, LinksChange{std::move(command), std::move(edits)}, options);
  // CommitChange gives nullopt when nothing was saved and an empty change when there was nothing
  // to change; both come out as false here.
  return made && !made->empty();
}

const char* FieldCommand(FavField field, std::string_view tag) {
  switch (field) {
    case FavField::Path:
      return tag.starts_with("-settings-") ? "Setting changed" : "Path changed";
    case FavField::Tag:
      return "Tag changed";
    case FavField::Count:
      return "Count set";
  }
  return "Changed";
}

// The common path of the three setters. `line` is a view into FavList, so it is used up in
// building the arguments, before Commit alters the list. The command is named after the tag as it
// was before the edit: a new path on a "-settings-..." line is recorded as "Setting changed".
bool SetSelectedField(TForm1& form, FavField field, const std::string& text) {
  if (!Storable(form, text)) return false;
  SyncWithDisk(form);
  const AppState& state = form.state;
  if (!HasSelection(state)) return false;
  const std::string_view line = state.FavList[state.SelectedFav];
  return Commit(form, FieldCommand(field, SplitFavFields(line)[1]),
                {Replacing(state.FavList, state.SelectedFav, WithFavField(line, field, text, NowText()))});
}

// Said after the save, whose redraw would cover it.
void TellRemoved(TForm1& form, size_t removed) {
  if (removed == 0) return;
  DrawNotice(form, form.ImageSearch,
             removed == 1 ? std::string("Removed 1 folder bookmark whose folder is gone; Alt+U brings it back")
                          : "Removed " + std::to_string(removed) +
                                " folder bookmarks whose folders are gone; Alt+U brings them back");
}

}  // namespace

bool AddLink(TForm1& form, const std::string& path) {
  if (!Storable(form, path)) return false;
  SyncWithDisk(form);
  // ChangedBy::Program makes CommitChange put the selection and the edit boxes back after the
  // save, where a user's change clears the boxes, and tell a failure over the list instead of in a
  // message box.
  return Commit(form, "Link captured", {Adding(NewFavLine(path, "tag1", NowText()))}, ChangedBy::Program);
}

bool AddFav(TForm1& form, const std::string& path, const std::string& tag) {
  if (!Storable(form, path) || !Storable(form, tag)) return false;
  SyncWithDisk(form);
  return Commit(form, tag == ".text" ? "Note added" : "Added", {Adding(NewFavLine(path, tag, NowText()))});
}

bool SetFavPath(TForm1& form, const std::string& text) {
  return SetSelectedField(form, FavField::Path, text);
}

bool SetFavTag(TForm1& form, const std::string& text) { return SetSelectedField(form, FavField::Tag, text); }

bool SetFavCount(TForm1& form, const std::string& text) {
  return SetSelectedField(form, FavField::Count, text);
}

int SetFavTags(TForm1& form, const std::vector<FavTagChange>& changes) {
  // One pass over the list, however many changes: a lookup by text per
  // change would index the whole list again after each replacement.
  struct Wanted {
    const std::string* tag = nullptr;
    int lines = 0;  // identical lines each have their own change
  };
  // The keys and the tag pointers borrow from `changes`, which outlives the map.
  std::unordered_map<std::string_view, Wanted> wanted;
  for (const FavTagChange& change : changes) {
    // A tag that cannot be stored is skipped without a notice, and the other changes go on.
    if (!IsStorableField(change.tag)) continue;
    Wanted& entry = wanted[change.line];
    // When two changes name the same line text, the later tag wins and goes to both lines.
    entry.tag = &change.tag;
    ++entry.lines;
  }
  if (wanted.empty()) return 0;
  SyncWithDisk(form);
  const LineList& FavList = form.state.FavList;
  const std::string now = NowText();
  std::vector<LineEdit> edits;
  // Goes from the end, so with three identical lines and two changes the last two are edited. The
  // count drops with each match, which leaves the first one alone.
  for (int i = FavList.count() - 1; i >= 0; --i) {
    const auto found = wanted.find(FavList[i]);
    if (found == wanted.end() || found->second.lines == 0) continue;
    --found->second.lines;
    edits.push_back(Replacing(FavList, i, WithFavField(found->first, FavField::Tag, *found->second.tag, now)));
  }
  // Counted now, since the edits are moved into Commit below.
  const int changed = static_cast<int>(edits.size());
  if (changed == 0) return 0;
  return Commit(form, "Titles fetched", std::move(edits)) ? changed : 0;
}

bool CountFavVisit(TForm1& form, const std::string& line) {
  SyncWithDisk(form);
  const AppState& state = form.state;
  // Most visits are of the selected bookmark: no lookup in the whole list.
  const int at = HasSelection(state) && state.FavList[state.SelectedFav] == line ? state.SelectedFav
                                                                                 : state.FavList.lastIndexOf(line);
  if (at < 0) return false;
  return Commit(form, "Visit counted", {Replacing(state.FavList, at, WithVisitCounted(line, NowText()))});
}

bool DeleteSelectedFav(TForm1& form) {
  SyncWithDisk(form);
  const AppState& state = form.state;
  // Returns before the panel is touched; the two ways out below both hide it.
  if (!HasSelection(state)) return false;
  if (IsProtectedTag(SplitFavFields(state.FavList[state.SelectedFav])[1])) {
    ShowLayer(form, Layer::EditPanel, false);
    DrawNotice(form, form.ImageSearch, "Undeletable settings line");
    return false;
  }
  const int selected = state.SelectedFav;
  const bool saved = Commit(form, "Deleted", {{std::string(state.FavList[selected]), std::nullopt, selected, -1}});
  ShowLayer(form, Layer::EditPanel, false);
  return saved;
}

void PanelDelLineMouseDown(TForm1& form) { DeleteSelectedFav(form); }

namespace {

// Made on first use and then kept, so that CheckDeadFolders can see from running() that an earlier
// look is still at work.
JobRunner& FolderCheckOf(TForm1& form) {
  if (!form.FolderCheck) {
    form.FolderCheck = new JobRunner(&form);
    form.FolderCheck->setObjectName(QStringLiteral("FolderCheck"));
  }
  return *form.FolderCheck;
}

// Comes when the look is done, whatever the user is doing by then: made as
// the program's own change, which leaves an open edit as it is.
void RemoveGoneFolders(TForm1& form, const std::vector<std::string>& gone) {
  SyncWithDisk(form);
  // Worked out from the list as just synced, not from the one the look began with, which may have
  // changed since.
  std::vector<LineEdit> removals = FolderRemovals(form.state.FavList, gone);
  const size_t removed = removals.size();
  if (removed > 0 && Commit(form, "Gone folders removed", std::move(removals), ChangedBy::Program))
    TellRemoved(form, removed);
}

}  // namespace

void CheckDeadFolders(TForm1& form) {
  JobRunner& check = FolderCheckOf(form);
  // Each look that hangs keeps a thread: one at a time keeps it to one.
  if (check.running()) return;
  // The job gets its own copy of the paths, so it never reads FavList while the window may be
  // changing it. `form` is captured just for the returned function.
  std::vector<std::string> paths = FolderBookmarkPaths(form.state.FavList);
  if (paths.empty()) return;
  PathProbe* probe = form.paths;
  check.start([&form, paths = std::move(paths), probe](JobRunner::Control& control) -> JobRunner::Finish {
    auto gone = std::make_shared<const std::vector<std::string>>(GoneFolders(paths, *probe, control.stop()));
    // An empty Finish: with no folder gone there is no sync, no commit and no notice.
    if (gone->empty()) return {};
    return [&form, gone] { RemoveGoneFolders(form, *gone); };
  });
}

bool AddPathFav(TForm1& form, const std::string& path) {
  if (!Storable(form, path)) return false;
  SyncWithDisk(form);
  const std::optional<std::string> added = PathToAdd(form.state.FavList, path);
  if (!added) return false;
  return Commit(form, "Folder added", {Adding(NewFavLine(*added, ".dir", NowText()))});
}

bool PurgeAndAddPathFav(TForm1& form, const std::string& path, const std::string& realPath) {
  const std::string& stored = realPath.empty() ? path : realPath;
  bool added = false;
  // Does not return early as AddPathFav does, because CheckDeadFolders at the end must run even
  // when the path is refused.
  if (!IsStorableField(stored)) {
    DrawNotice(form, form.ImageSearch, kNotStorable);
  } else {
    SyncWithDisk(form);
    // Two lookups: if "/a/link" leads to "/b/real", a bookmark of "/a/link" stops the adding here,
    // and one of "/b/real" stops it on the next line. Only the second result is stored.
    if (PathToAdd(form.state.FavList, path)) {
      if (const std::optional<std::string> line = PathToAdd(form.state.FavList, stored))
        added = Commit(form, "Folder added", {Adding(NewFavLine(*line, ".dir", NowText()))});
    }
  }
  CheckDeadFolders(form);
  return added;
}

void ShowEditPanel(TForm1& form) {
  // Lines the panel up with the bottom edge: a PanelMain 600 high and a PanelInfo 80 high give y =
  // 520.
  form.PanelInfo->move(0, form.PanelMain->height() - form.PanelInfo->height());
  ShowLayer(form, Layer::EditPanel, true);
  // Matched anywhere in the tag and in any letter case, so a tag holding "-Translation-" also gets
  // the path box.
  const std::string tag = ToUpperUtf8(GetFav(form.state.FavList, form.state.SelectedFav).Tag);
  const bool editsPath = ContainsNoCase(tag, ".TEXT") || ContainsNoCase(tag, "-TRANSLATION-");
  FocusAtEnd(editsPath ? form.MemoPath : form.MemoTag);
}
