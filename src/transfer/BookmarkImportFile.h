#pragma once
// The bookmark file an import reads, and what one import may make of
// links.txt.
//
// A file is read only up to a limit, whatever it is: a sparse file claiming
// gigabytes is refused by its size before a byte is read, and a pipe, a
// device or a /proc file (which tells no size) is read until the limit and
// refused past it. What it holds must be bookmark markup (ReadBookmarkHtml),
// in UTF-8 or, after its byte-order mark, in UTF-16 as some exporters write
// it; anything else is no bookmark file, never an import of nothing.

#include <cstddef>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "store/LargeMemory.h"
#include "transfer/BookmarkImport.h"

// The largest bookmark file an import reads: a browser's export of a
// hundred thousand bookmarks, each with its icon, is well below it.
inline constexpr std::size_t kImportFileMaxBytes = std::size_t{256} << 20;

// The largest links.txt an import or a titles run may leave: seven eighths
// of what this computer loads (LinksSizeLimit, a sixteenth of its memory),
// so that the file stays loadable and the window keeps room for its own
// changes.
std::size_t LinksGrowthLimit();

struct ImportLimits {
  std::size_t fileBytes = kImportFileMaxBytes;
  std::size_t linksBytes = LinksGrowthLimit();
};

struct LimitedFileBytes {
  enum class Status { Read, Missing, Unreadable, TooLarge };
  Status status = Status::Missing;
  LargeBytes bytes;
  std::string error;  // names the file and the reason unless Read
  std::string_view text() const { return std::string_view(bytes.data(), bytes.size()); }
};

// The whole file when it holds at most `maxBytes`. A regular file larger
// than that is TooLarge without being read; anything else that can be read
// (a pipe, a device, a file that does not tell its size) is read up to
// `maxBytes` and is TooLarge when there is more. A pipe is read as any
// reader reads one: once its writer comes, until the writer closes it. A
// folder is Unreadable.
LimitedFileBytes ReadLimitedFile(const std::string& path, std::size_t maxBytes);

// UTF-16 bytes (after the byte-order mark) as UTF-8. A lone surrogate and an
// odd last byte become U+FFFD.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian);

struct BookmarkFileRead {
  std::optional<ImportCandidates> candidates;  // none when the file is refused
  std::string error;                           // why, naming the file
};

// Reads the bookmark file at `path` within `limits` and makes its links
// into candidates (ReadImportCandidates). Refused: a file that cannot be
// read, one over limits.fileBytes, one without bookmark markup ("is not a
// bookmark file"), and one whose lines alone would make links.txt (at
// `linksPath`, named in the reason) larger than limits.linksBytes.
BookmarkFileRead ReadBookmarkFile(const std::string& path, std::time_t now, const ImportLimits& limits,
                                  const std::string& linksPath);

// Why a links.txt of `linksBytes` may not take `addedBytes` more, when
// that would make it larger than `mostBytes`; empty when it may.
std::string LinksGrowthError(const std::string& linksPath, std::size_t linksBytes, std::size_t addedBytes,
                             std::size_t mostBytes);
