#pragma once
// The explorer's selection and its rows as text: what SelectFileRow,
// DrawFileList and the Up button compute before they touch a widget.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "explorer/FileRecord.h"
#include "explorer/FileTypes.h"
#include "explorer/FolderListing.h"

// The explorer state after selecting a row.
struct ExplorerSelection {
  int Row = -1;                // the row selected after wrapping; -1 for an empty list
  std::string ExplorerPath;    // the selected entry; the folder itself when the list is empty
  std::string ExplorerFolder;  // folder shown, no trailing "/" ("" for the root)
  std::string SelectedDir;     // folder holding the entry, with trailing "/"
  std::string RenameText;      // the entry's name, for the rename box
};

// Selecting row i, which wraps: past the end gives 0, below 0 the last row.
// With no rows, the folder `explorerFolder` itself is the selection.
ExplorerSelection SelectionForRow(const FileLines& FileList, int i, std::string_view explorerFolder);

// FileTop after selecting row i: unchanged while i stays within FileTop ..
// FileTop + round(0.9 * RowsPerPage), else i - 8 (drawing clamps it).
int FileScrollTop(int i, int fileTop, int rowsPerPage);

// Whether `explorerPath` is a folder, as its row says; with no row for it
// (an empty listing selects the folder itself), whether it is the folder
// shown. Never looks at the disk.
bool EntryIsFolder(const FileLines& FileList, std::string_view explorerPath, std::string_view explorerFolder);

// What the Up button lists: the parent of the folder shown, with that folder
// selected; the root lists itself again. Whether the parent is still a
// folder is looked at when it is read (ReadKind::Up).
ListRequest UpListing(std::string_view explorerPath, std::string_view explorerFolder);

// A row's text: "name   |   1.50 KB   |   3 days" for a file, "name   |   3 days"
// for a folder.
std::string FileRowText(const FileFields& row, std::int64_t nowMs);
// What colours the row.
FileKind FileRowKind(const FileFields& row);
