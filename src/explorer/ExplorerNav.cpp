#include "explorer/ExplorerNav.h"

#include <algorithm>

#include "explorer/FileTime.h"
#include "explorer/SizeText.h"
#include "settings/Metrics.h"
#include "view/ListScroll.h"

ExplorerSelection SelectionForRow(const FileLines& FileList, int i, std::string_view explorerFolder) {
  ExplorerSelection selection;
  if (FileList.empty()) {
    selection.ExplorerFolder = std::string(explorerFolder);
    selection.ExplorerPath = selection.ExplorerFolder;
    selection.SelectedDir = std::string(FolderPart(explorerFolder));
    selection.RenameText = std::string(NamePart(explorerFolder));
    return selection;
  }
  selection.Row = WrapRow(i, static_cast<int>(FileList.size()));
  const std::string_view path = SplitFileLine(FileList[static_cast<size_t>(selection.Row)]).Path;
  selection.ExplorerPath = std::string(path);
  selection.SelectedDir = std::string(FolderPart(path));
  selection.ExplorerFolder = std::string(WithoutTrailingSlash(selection.SelectedDir));
  selection.RenameText = std::string(NamePart(path));
  return selection;
}

int FileScrollTop(int i, int fileTop, int rowsPerPage) {
  if (i > fileTop + RoundHalfEven(rowsPerPage * 0.9) || i < fileTop) return i - 8;
  return fileTop;
}

bool EntryIsFolder(const FileLines& FileList, std::string_view explorerPath,
                   std::string_view explorerFolder) {
  const int row = FindFileRow(FileList, explorerPath);
  if (row < 0) return explorerPath == explorerFolder;
  return IsFolderSize(SplitFileLine(FileList[static_cast<size_t>(row)]).Size);
}

ListRequest UpListing(std::string_view explorerPath, std::string_view explorerFolder) {
  const std::string_view current = explorerPath == explorerFolder ? explorerFolder : ParentOf(explorerPath);
  return ListRequest{std::string(ParentOf(current)), std::string(current)};
}

namespace {

// A name may hold right-to-left text or a direction override (U+202E);
// drawn as one line with the size and age, it would reverse them too. The
// name goes between a first-strong isolate and its closing mark, which
// also ends any embedding or override left open inside. Plain ASCII names,
// nearly all of them, need neither.
void AppendIsolated(std::string& text, std::string_view name) {
  const bool ascii =
      std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) {
    text += name;
    return;
  }
  text += "\u2068";
  text += name;
  text += "\u2069";
}

}  // namespace

std::string FileRowText(const FileFields& row, std::int64_t nowMs) {
  std::string text;
  AppendIsolated(text, NamePart(row.Path));
  text += "   |   ";
  if (!IsFolderSize(row.Size)) text += SizeText(ReadFileNumber(row.Size)) + "   |   ";
  text += std::to_string(WholeDaysBetween(nowMs, ReadFileNumber(row.Time))) + " days";
  return text;
}

FileKind FileRowKind(const FileFields& row) {
  return IsFolderSize(row.Size) ? FileKind::Folder : FileKindOf(row.Path);
}
