#include "transfer/BookmarkExport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <future>

#include "store/FavRecord.h"
#include "store/LargeMemory.h"
#include "store/LinksFile.h"
#include "transfer/Addresses.h"
#include "transfer/DateText.h"
#include "transfer/HtmlText.h"
#include "transfer/TransferFiles.h"

namespace {
constexpr size_t kChunk = 1 << 20;

constexpr std::string_view kHead =
    "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
    "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
    "<TITLE>Bookmarks</TITLE>\n"
    "<H1>Bookmarks</H1>\n"
    "<DL><p>\n";
constexpr std::string_view kTail = "</DL><p>\n";

void AppendDate(std::string& out, std::string_view attribute, std::string_view dateText,
                DateTextReader& dates) {
  const std::optional<std::time_t> t = dates.read(dateText);
  if (!t) return;
  out += ' ';
  out += attribute;
  out += "=\"";
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<long long>(*t)).ptr;
  out.append(digits, static_cast<size_t>(end - digits));
  out += '"';
}

enum class Exported { No, WebAddress, LocalPath };

Exported HowExported(const std::array<std::string_view, 5>& fields) {
  const std::string_view path = fields[0];
  const std::string_view tag = fields[1];
  if (tag.starts_with('-') || tag == ".text" || tag.find("-translation-") != std::string_view::npos)
    return Exported::No;
  if (IsWebAddressText(path)) return Exported::WebAddress;
  return path.starts_with('/') ? Exported::LocalPath : Exported::No;
}

void AppendEntry(std::string& out, const std::array<std::string_view, 5>& fields, Exported how,
                 DateTextReader& dates) {
  const std::string_view path = fields[0];
  out += "    <DT><A HREF=\"";
  if (how == Exported::WebAddress) {
    AppendHtmlEscaped(out, path);
  } else {
    AppendFileAddress(out, path);  // percent-encoded: nothing left to escape
  }
  out += '"';
  AppendDate(out, "ADD_DATE", fields[3], dates);
  AppendDate(out, "LAST_MODIFIED", fields[4], dates);
  out += '>';
  AppendHtmlEscaped(out, fields[1]);
  out += "</A>\n";
}
// The entry of one line of links.txt, if it has one.
void AddLine(std::string& out, ExportCounts& counts, std::string_view line, DateTextReader& dates) {
  const auto fields = SplitFavFields(line);
  const Exported how = HowExported(fields);
  if (how == Exported::No) {
    ++counts.leftOut;
    return;
  }
  AppendEntry(out, fields, how, dates);
  ++counts.exported;
}
}  // namespace

bool IsExportableLine(std::string_view line) { return HowExported(SplitFavFields(line)) != Exported::No; }

ExportCounts WriteBookmarkHtml(const LineList& FavList, const std::function<bool(std::string_view)>& sink) {
  std::string chunk;
  chunk.reserve(kChunk + 4096);
  chunk += kHead;
  DateTextReader dates;
  ExportCounts counts;
  for (int i = 0; i < FavList.count(); ++i) {
    AddLine(chunk, counts, FavList[i], dates);
    if (chunk.size() >= kChunk) {
      if (!sink(chunk)) return counts;
      chunk.clear();
    }
  }
  chunk += kTail;
  sink(chunk);
  return counts;
}

std::string BookmarkHtml(const LineList& FavList, ExportCounts* counts) {
  std::string html;
  const ExportCounts made = WriteBookmarkHtml(FavList, [&html](std::string_view piece) {
    html += piece;
    return true;
  });
  if (counts) *counts = made;
  return html;
}

ExportResult ExportBookmarkFile(const LineList& FavList, const std::string& path) {
  ExportResult result;
  AtomicFile file(path);
  if (!file.open()) {
    result.error = "Could not export to " + file.error();
    return result;
  }
  bool written = true;
  result.counts =
      WriteBookmarkHtml(FavList, [&](std::string_view piece) { return written = file.write(piece); });
  if (!written || !file.commit(AtomicFile::Existing::Replace)) {
    result.error = "Could not export to " + file.error();
    return result;
  }
  result.ok = true;
  return result;
}

namespace {
constexpr std::string_view kBom = "\xEF\xBB\xBF";
// A block of at least this many bytes is made into markup in two halves at
// once; a smaller one costs less than starting the second half would.
constexpr size_t kSplitBytes = 256 << 10;

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

// Where the whole lines of `bytes` end: after the last line end, or 0. A CR
// as the last byte may be the first half of a CR LF, so it ends nothing yet.
size_t WholeLinesEnd(std::string_view bytes) {
  for (size_t i = bytes.size(); i > 0; --i) {
    const char c = bytes[i - 1];
    if (c == '\n' || (c == '\r' && i < bytes.size())) return i;
  }
  return 0;
}

// The end of the line that holds bytes[from], with its line end; bytes.size()
// when that line is the last.
size_t LineEndFrom(std::string_view bytes, size_t from) {
  size_t i = from;
  while (i < bytes.size() && !IsLineEnd(bytes[i])) ++i;
  if (i == bytes.size()) return i;
  return (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ? i + 2 : i + 1;
}

// What one thread makes of its half of each block. Each on cache lines of
// its own: the two are written line by line, at once, from two processors.
// The markup goes to a block in large pages (a page fault for every 4 KB of
// it would cost as much as making it); each entry is made in a small text
// first, which stays in the cache.
struct alignas(64) HalfMarkup {
  explicit HalfMarkup(size_t capacity) : html(capacity) {}

  LargeBytes html;
  ExportCounts counts;
  DateTextReader dates;  // the hours it has looked up, remembered
  std::string entry;
  bool full = false;  // no memory was left for the markup

  // The entries of the lines in `bytes`, each line whole.
  void make(std::string_view bytes) {
    html.setSize(0);
    counts = {};
    ForEachLineOf(bytes, [this](std::string_view line) {
      entry.clear();
      AddLine(entry, counts, line, dates);
      if (!html.append(entry.data(), entry.size())) full = true;
    });
  }
  std::string_view text() const { return std::string_view(html.data(), html.size()); }
};
}  // namespace

ExportResult ExportLinksFile(const std::string& linksPath, const std::string& path, size_t pieceBytes) {
  ExportResult result;
  const auto readError = [&](int error) {
    result.error = "Could not read " + linksPath + ": " + std::strerror(error);
    return result;
  };
  // Non-blocking: a FIFO of that name must not hang the export.
  const int fd = ::open(linksPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    result.linksMissing = errno == ENOENT || errno == ENOTDIR;
    return readError(errno);
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat status {};
  if (::fstat(fd, &status) != 0) return readError(errno);
  if (S_ISDIR(status.st_mode)) return readError(EISDIR);
  if (!S_ISREG(status.st_mode)) return readError(EINVAL);

  AtomicFile file(path);
  if (!file.open()) {
    result.error = "Could not export to " + file.error();
    return result;
  }
  // The file is read a block at a time. The whole lines of a block are cut
  // in two at a line end; the second half is made into markup on a second
  // thread while this one writes the previous block's second half, then
  // makes and writes the first. The buffers are made once, at full size:
  // memory given back while two threads run costs both of them a pause.
  const size_t blockBytes = std::max<size_t>(pieceBytes, 1);
  LargeBytes pending(2 * blockBytes + 4096);  // read, not yet made into markup
  bool started = false;
  bool atEnd = false;
  HalfMarkup first(blockBytes);
  HalfMarkup seconds[2] = {HalfMarkup(blockBytes), HalfMarkup(blockBytes)};
  HalfMarkup* waiting = nullptr;  // a second half made, not yet written
  bool written = file.write(kHead);
  const auto writeOut = [&](HalfMarkup& made) {
    written = written && file.write(made.text());
    result.counts.exported += made.counts.exported;
    result.counts.leftOut += made.counts.leftOut;
  };
  while (written && !atEnd) {
    if (pending.capacity() - pending.size() < blockBytes && !pending.grow(2 * pending.capacity()))
      return readError(ENOMEM);
    const ssize_t got = ::read(fd, pending.data() + pending.size(), blockBytes);
    if (got < 0) {
      if (errno == EINTR) continue;
      return readError(errno);
    }
    pending.setSize(pending.size() + static_cast<size_t>(got));
    atEnd = got == 0;
    std::string_view bytes(pending.data(), pending.size());
    if (!started) {
      // A byte-order mark counts only at the very start of the file.
      if (bytes.size() < kBom.size() && !atEnd) continue;
      if (bytes.starts_with(kBom)) {
        std::memmove(pending.data(), pending.data() + kBom.size(), bytes.size() - kBom.size());
        pending.setSize(bytes.size() - kBom.size());
        bytes.remove_suffix(kBom.size());
      }
      started = true;
    }
    const size_t whole = atEnd ? bytes.size() : WholeLinesEnd(bytes);
    if (whole == 0) continue;
    const std::string_view lines = bytes.substr(0, whole);
    const size_t half = lines.size() >= kSplitBytes ? LineEndFrom(lines, lines.size() / 2) : lines.size();
    HalfMarkup& second = waiting == &seconds[0] ? seconds[1] : seconds[0];
    std::future<void> making;
    if (half < lines.size())
      making = std::async(std::launch::async, [&second, rest = lines.substr(half)] { second.make(rest); });
    if (waiting) writeOut(*waiting);
    waiting = nullptr;
    first.make(lines.substr(0, half));
    writeOut(first);
    if (making.valid()) {
      making.get();
      waiting = &second;
    }
    if (first.full || second.full) {
      result.error = "Could not export to " + path + ": " + std::strerror(ENOMEM);
      return result;
    }
    // The start of a line that goes on in the next block.
    std::memmove(pending.data(), pending.data() + whole, bytes.size() - whole);
    pending.setSize(bytes.size() - whole);
  }
  if (waiting) writeOut(*waiting);
  if (!written || !file.write(kTail) || !file.commit(AtomicFile::Existing::Replace)) {
    result.error = "Could not export to " + file.error();
    return result;
  }
  result.ok = true;
  return result;
}

std::string ExportSummary(const ExportResult& result, const std::string& path) {
  if (!result.ok) return result.error;
  const int n = result.counts.exported;
  std::string text = "Exported " + std::to_string(n) + (n == 1 ? " bookmark" : " bookmarks") + " to " + path;
  if (const int left = result.counts.leftOut; left > 0)
    text += "; " + std::to_string(left) + (left == 1 ? " line" : " lines") +
            " left out (settings, notes and texts that browsers cannot open)";
  return text + '.';
}
