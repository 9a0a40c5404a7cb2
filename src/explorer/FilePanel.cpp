/*
 * Derives what the panel shows from a path, a folder's totals or a TFileInfo: which buttons, which
 * caption, and where the rename caret stands. The order of the returned buttons is their order on
 * screen.
 */
#include "explorer/FilePanel.h"

#include <QString>

#include "explorer/FileTypes.h"
#include "explorer/SizeText.h"

std::vector<PanelButton> FileButtons(std::string_view path) {
  std::vector<PanelButton> buttons;
  if (IsOneOf(ExtensionOf(path), ImageExts)) buttons.push_back(PanelButton::ImgResize);
  buttons.insert(buttons.end(), {PanelButton::ToBookmarks, PanelButton::Del, PanelButton::MD});
  return buttons;
}

std::vector<PanelButton> FolderButtons(const FolderTotals& totals) {
  if (totals.Cancelled || totals.Bytes > kMaxDeletableFolderBytes) return {};
  return {PanelButton::Del};
}

std::string FolderActionCaption(const FolderTotals& totals) {
  return "   " + SizeText(totals.Bytes) + "   /   " + BytesText(totals.Bytes) +
         "   /   Dirs: " + std::to_string(totals.Folders) + "   /   Files: " + std::to_string(totals.Files);
}

std::string FileActionCaption(const TFileInfo& info) {
  return "   " + info.SizeInfo + "  /  " + info.DateText + "  /  " + info.AgeText;
}

int RenameCaretPosition(std::string_view name) {
  // Measured on the name itself rather than by subtracting the upper-cased
  // extension's length, which differs where upper-casing changes the length
  // ("ß" becomes "SS").
  const size_t dot = name.rfind('.');
  // A leading dot starts no extension: ".bashrc" puts the caret at 7, the end. Only the last dot
  // counts, so "a.tar.gz" gives 5.
  const std::string_view before = (dot == std::string_view::npos || dot == 0) ? name : name.substr(0, dot);
  // Converting to QString turns UTF-8 bytes into UTF-16 units: "é.txt" has two bytes before the
  // dot but gives 1.
  return static_cast<int>(QString::fromUtf8(before.data(), static_cast<qsizetype>(before.size())).size());
}
