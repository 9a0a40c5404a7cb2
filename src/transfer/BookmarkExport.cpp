#include "transfer/BookmarkExport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "store/FavRecord.h"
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

void AppendEntry(std::string& out, const std::array<std::string_view, 5>& fields, DateTextReader& dates) {
  const std::string_view path = fields[0];
  out += "    <DT><A HREF=\"";
  if (IsWebAddressText(path))
    AppendHtmlEscaped(out, path);
  else
    out += FileAddressOf(path);  // percent-encoded: nothing left to escape
  out += '"';
  AppendDate(out, "ADD_DATE", fields[3], dates);
  AppendDate(out, "LAST_MODIFIED", fields[4], dates);
  out += '>';
  AppendHtmlEscaped(out, fields[1]);
  out += "</A>\n";
}
bool IsExportable(const std::array<std::string_view, 5>& fields) {
  const std::string_view path = fields[0];
  const std::string_view tag = fields[1];
  if (tag.starts_with('-') || tag == ".text" || tag.find("-translation-") != std::string_view::npos)
    return false;
  return IsWebAddressText(path) || path.starts_with('/');
}
}  // namespace

bool IsExportableLine(std::string_view line) { return IsExportable(SplitFavFields(line)); }

HtmlExporter::HtmlExporter(std::function<bool(std::string_view)> sink) : sink_(std::move(sink)) {
  chunk_.reserve(kChunk + 4096);
  chunk_ += kHead;
}

HtmlExporter::~HtmlExporter() = default;

void HtmlExporter::add(std::string_view line) {
  if (stopped_) return;
  const auto fields = SplitFavFields(line);
  if (!IsExportable(fields)) {
    ++counts_.leftOut;
    return;
  }
  AppendEntry(chunk_, fields, dates_);
  ++counts_.exported;
  if (chunk_.size() >= kChunk) {
    stopped_ = !sink_(chunk_);
    chunk_.clear();
  }
}

ExportCounts HtmlExporter::finish() {
  if (!stopped_) {
    chunk_ += kTail;
    sink_(chunk_);
    stopped_ = true;
  }
  return counts_;
}

ExportCounts WriteBookmarkHtml(const LineList& FavList, const std::function<bool(std::string_view)>& sink) {
  HtmlExporter exporter(sink);
  for (int i = 0; i < FavList.count(); ++i) exporter.add(FavList[i]);
  return exporter.finish();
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
// Cuts bytes that arrive in pieces into lines as SplitFileLines does: LF, CR
// and CR LF end a line, a final line without an end counts, a leading
// byte-order mark is dropped. A line within one piece is handed on in
// place; only one that spans pieces is copied.
template <class OnLine>
class LineSplitter {
 public:
  explicit LineSplitter(OnLine& onLine) : onLine_(onLine) {}

  void feed(std::string_view bytes) {
    if (!started_) {
      head_ += bytes;
      if (head_.size() < kBom.size()) return;
      start();
      return;
    }
    cut(bytes);
  }

  void finish() {
    if (!started_) start();
    if (!carry_.empty()) onLine_(std::string_view(carry_));
    carry_.clear();
  }

 private:
  static constexpr std::string_view kBom = "\xEF\xBB\xBF";

  void start() {
    started_ = true;
    const std::string head = std::move(head_);
    std::string_view bytes = head;
    if (bytes.starts_with(kBom)) bytes.remove_prefix(kBom.size());
    cut(bytes);
  }

  void cut(std::string_view bytes) {
    size_t i = 0;
    if (afterCr_ && !bytes.empty()) {
      if (bytes[0] == '\n') i = 1;
      afterCr_ = false;
    }
    // Without a CR in the piece, memchr finds each LF many bytes at a time.
    const bool anyCr = i < bytes.size() && std::memchr(bytes.data() + i, '\r', bytes.size() - i);
    size_t start = i;
    while (i < bytes.size()) {
      size_t end = i;
      if (anyCr) {
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r') ++end;
        if (end == bytes.size()) break;
      } else {
        const auto* lf = static_cast<const char*>(std::memchr(bytes.data() + i, '\n', bytes.size() - i));
        if (!lf) break;
        end = static_cast<size_t>(lf - bytes.data());
      }
      if (carry_.empty()) {
        onLine_(bytes.substr(start, end - start));
      } else {
        carry_.append(bytes.substr(start, end - start));
        onLine_(std::string_view(carry_));
        carry_.clear();
      }
      const bool crlf = bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n';
      if (bytes[end] == '\r' && end + 1 == bytes.size()) afterCr_ = true;
      i = end + (crlf ? 2 : 1);
      start = i;
    }
    carry_.append(bytes.substr(start));
  }

  OnLine& onLine_;
  bool started_ = false;
  bool afterCr_ = false;  // the last piece ended in CR: an LF first in the next is its end too
  std::string head_;      // the first bytes, until it is known whether they are a byte-order mark
  std::string carry_;     // the start of a line that goes on in the next piece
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
  bool written = true;
  HtmlExporter exporter([&](std::string_view piece) { return written = file.write(piece); });
  auto add = [&exporter](std::string_view line) { exporter.add(line); };
  LineSplitter<decltype(add)> lines(add);
  std::string buffer(std::max<size_t>(pieceBytes, 1), '\0');
  for (;;) {
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      return readError(errno);
    }
    if (got == 0) break;
    lines.feed(std::string_view(buffer.data(), static_cast<size_t>(got)));
    if (!written) break;
  }
  lines.finish();
  result.counts = exporter.finish();
  if (!written || !file.commit(AtomicFile::Existing::Replace)) {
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
