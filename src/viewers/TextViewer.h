#pragma once
// The text viewer's file reading, and which viewer the Ctrl key opens.

#include <string>
#include <string_view>

// `bytes` as well-formed UTF-8: every byte sequence that is not valid UTF-8
// (a stray continuation byte, a cut-off sequence, an overlong form, a
// surrogate, a code point above U+10FFFF) becomes U+FFFD, one for each
// maximal invalid part, as decoders commonly do. Valid text is unchanged.
std::string ReplaceInvalidUtf8(std::string_view bytes);

// The whole content of the file at `path` for the text viewer, invalid
// UTF-8 replaced. Empty when the file cannot be opened or read in full,
// and for anything but a regular file (a pipe would never end).
std::string LoadTextForViewer(const std::string& path);

// Which panels are shown when the Ctrl key asks for a viewer.
struct ViewerLayers {
  bool imageViewer = false;  // PanelImageViewer
  bool textViewer = false;   // PanelTextViewer
  bool filesBottom = false;  // PanelFilesBottom, the information panel
  bool info = false;         // PanelInfo
  bool files = false;        // PanelFiles, the explorer
};

enum class ViewerChoice { Nothing, CloseViewers, OpenImage, OpenText };

// The Ctrl key toggles a viewer: with one shown it closes; over the
// information panel it does nothing; in the explorer it opens the selected
// entry `explorerPath` as an image, or else as text, by its extension.
// Folders open in neither viewer.
ViewerChoice OpenInViewerChoice(const ViewerLayers& shown, std::string_view explorerPath, bool isFolder);
