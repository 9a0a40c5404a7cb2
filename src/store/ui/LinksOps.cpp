#include "store/ui/LinksOps.h"

#include "app/ui/Form1.h"
#include "store/LinksFile.h"
#include "view/ui/ViewOps.h"

void LoadLinks(TForm1& form) {
  AppState& state = form.state;
  state.Links.path = state.ProgramDir + "links.txt";
  LinksReadResult read = ReadLinksFile(state.Links.path);
  switch (read.status) {
    case LinksReadResult::Status::Missing:
      return;
    case LinksReadResult::Status::Unreadable:
      state.Links.unreadable = true;
      state.Links.readError = read.error;
      return;
    case LinksReadResult::Status::Loaded:
      state.Links.unreadable = false;
      state.Links.hadBom = read.hadBom;
      state.FavList.assign(std::move(read.lines));
      RefreshView(form);
      return;
  }
}

void SyncWithDisk(TForm1&) {}

bool SaveLinks(TForm1& form) {
  AppState& state = form.state;
  if (state.Links.unreadable) {
    form.desktop.prompts->message("Not saved: " + state.Links.path +
                                  " could not be read when Tagvane started, and saving now would "
                                  "replace the bookmarks in it. Fix the file and restart Tagvane.");
    return false;
  }
  if (!state.FavList.empty()) {
    const SaveResult saved = WriteLinksFile(state.Links.path, state.FavList, state.Links.hadBom);
    if (!saved.ok) {
      form.desktop.prompts->message(saved.error);
      return false;
    }
  }
  form.MemoPath->clear();
  form.MemoTag->clear();
  RefreshView(form);
  return true;
}
