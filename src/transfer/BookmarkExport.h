#pragma once
// Writing FavList as a bookmark HTML file that Firefox, Chromium and the
// other browsers import.

#include <functional>
#include <string>
#include <string_view>

#include "store/LineList.h"

struct ExportCounts {
  int exported = 0;
  int leftOut = 0;  // settings, notes, translations, texts that are no address
};

// Whether a browser can open the line: a web address (http, https, ftp) or
// an absolute local path, and not a settings line (a tag starting with
// "-"), a note (".text") or a translation line ("-translation-" in the tag).
bool IsExportableLine(std::string_view line);

// The document of all of FavList, handed to `sink` in pieces of about a
// megabyte; stops when `sink` returns false. One flat list: each exported
// line becomes
//   <DT><A HREF="address" ADD_DATE="s" LAST_MODIFIED="s">tag</A>
// with local paths as percent-encoded file: URLs, DateA and DateM as
// seconds since 1970 (a date text that cannot be read gives no attribute),
// and every text escaped, so that no title or address can end the element.
ExportCounts WriteBookmarkHtml(const LineList& FavList, const std::function<bool(std::string_view)>& sink);

// The whole document as one text.
std::string BookmarkHtml(const LineList& FavList, ExportCounts* counts = nullptr);

struct ExportResult {
  bool ok = false;
  std::string error;          // names the file and the reason when !ok
  bool linksMissing = false;  // ExportLinksFile: there is no links file to export
  ExportCounts counts;
};

// Writes the document to `path` whole or not at all (AtomicFile): a failed
// export leaves an existing file there as it was. A pipe or a character
// device of that name (/dev/null) is written into as it is; no other file
// but a regular one is ever replaced. Temporary files of exports to that
// name that were killed are removed first.
ExportResult ExportBookmarkFile(const LineList& FavList, const std::string& path);

// The same for the links file at `linksPath` as it is on disk, read in
// pieces of `pieceBytes` and cut into lines as links.txt is read: memory
// stays within a few pieces whatever the file's size, and no line is copied
// whole into a list. A large piece is made into markup by two threads at
// once. A links file that is missing or cannot be read is an error
// ("Could not read <path>: <reason>").
ExportResult ExportLinksFile(const std::string& linksPath, const std::string& path,
                             size_t pieceBytes = size_t{8} << 20);

// "Exported 12 bookmarks to <path>; 3 lines left out (settings, notes and
// texts that browsers cannot open)."
std::string ExportSummary(const ExportResult& result, const std::string& path);
