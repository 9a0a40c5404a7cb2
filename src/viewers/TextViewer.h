#pragma once
// The text viewer's file reading, and which viewer the Ctrl key opens.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/OpenLayers.h"

// `bytes` as well-formed UTF-8: every byte sequence that is not valid UTF-8
// (a stray continuation byte, a cut-off sequence, an overlong form, a
// surrogate, a code point above U+10FFFF) becomes U+FFFD, one for each
// maximal invalid part, as decoders commonly do. Valid text is unchanged.
std::string ReplaceInvalidUtf8(std::string_view bytes);

// What the text viewer shows of a file.
struct ViewerText {
  std::string text;             // well-formed UTF-8, long lines broken (BreakLongLines)
  std::int64_t shownBytes = 0;  // how much of the file `text` comes from
  std::int64_t fileBytes = 0;
  bool cut() const { return shownBytes < fileBytes; }
};

// The most of a file the viewer shows. An edit box takes about a tenth of a
// second per megabyte of ordinary text, and the window waits meanwhile.
inline constexpr std::size_t kTextViewerLimit = 2'000'000;

// The content of the file at `path` for the text viewer, invalid UTF-8
// replaced. A file larger than `limit` bytes is shown from its start up to
// its last line break within the limit (or, with none in the last 64 KiB,
// up to the last whole character). Empty text when the file cannot be
// opened or read, and for anything but a regular file (a pipe would never
// end).
ViewerText LoadTextForViewer(const std::string& path, std::size_t limit = kTextViewerLimit);

// Where a text viewer cuts `bytes` to show at most `limit` of them: after
// the last line feed within the limit when one lies in its last 64 KiB,
// else before the character that crosses the limit.
std::size_t TextViewerCut(std::string_view bytes, std::size_t limit);

// An edit box lays out a line whole, which takes seconds for a line of a
// megabyte (a minified script, a log without line feeds): lines longer than
// `maxLine` bytes are broken into pieces of at most that length, after a
// space where one lies near the end of a piece, never inside a character.
std::string BreakLongLines(std::string_view text, std::size_t maxLine);

// The longest line the text viewer lays out as one.
inline constexpr std::size_t kTextViewerLineLimit = 4096;

// The top bar of the text viewer: the file's path, and for a file shown in
// part how much of it, as "/logs/big.log    /    first 2.00 MB of 15.00 MB".
std::string TextViewerCaption(std::string_view path, const ViewerText& text);

enum class ViewerChoice { Nothing, CloseViewers, OpenImage, OpenText };

// The Ctrl key toggles a viewer: with one shown it closes; over the
// information panel it does nothing; in the explorer it opens the selected
// entry `explorerPath` as an image, or else as text, by its extension.
// Folders open in neither viewer.
ViewerChoice OpenInViewerChoice(const OpenLayers& layers, std::string_view explorerPath, bool isFolder);
