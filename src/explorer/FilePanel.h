#pragma once
// What the information panel of an entry shows: its buttons, its bottom
// line, and where the caret stands in the rename box.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "explorer/FileInfo.h"

// The action buttons, by component.
enum class PanelButton {
  ImgResize,    // PanelImgResize
  ToBookmarks,  // PanelFilesToBookmarks
  Del,          // PanelFilesDel
  MD,           // PanelMD
};

// A folder tree above this many bytes offers no delete button.
inline constexpr std::int64_t kMaxDeletableFolderBytes = 5'000'000'000;

// The buttons of a file, left to right, packed against the right edge:
// resize (images only), add to bookmarks, delete, MD5.
std::vector<PanelButton> FileButtons(std::string_view path);

// The buttons of a folder: delete when its tree holds at most
// kMaxDeletableFolderBytes, none above. None either while the totals are
// incomplete (a count stopped early, or one still running), so a large
// tree is never offered for deletion before it has been counted.
std::vector<PanelButton> FolderButtons(const FolderTotals& totals);

// The bottom line while a folder is being counted.
inline constexpr std::string_view kCountingCaption = "   counting ...";

// "   2.50 KB   /   2 500 bytes   /   Dirs: 1   /   Files: 4".
std::string FolderActionCaption(const FolderTotals& totals);
// "   1.50 MB  /  1 500 000 bytes  /  2023.03.02  /  3 days".
std::string FileActionCaption(const TFileInfo& info);

// Where the caret goes in the rename box holding `name`: just before the
// extension's dot, or at the end when there is no extension. Counted in
// UTF-16 units, as the edit box counts.
int RenameCaretPosition(std::string_view name);
