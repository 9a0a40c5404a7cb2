#include "transfer/BookmarkExport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <new>

#include "store/FavRecord.h"
#include "store/LargeMemory.h"
#include "store/LinksFile.h"
#include "store/LinksSave.h"
#include "transfer/Addresses.h"
#include "transfer/DateText.h"
#include "transfer/HtmlText.h"
#include "transfer/TransferFiles.h"
#include "view/HelperThread.h"

namespace {
constexpr size_t kChunk = 1 << 20;

constexpr std::string_view kHead =
    "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
    "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
    "<TITLE>Bookmarks</TITLE>\n"
    "<H1>Bookmarks</H1>\n"
    "<DL><p>\n";
constexpr std::string_view kTail = "</DL><p>\n";

// Copies `text` to `out`; returns the end of the copy.
char* Put(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// The longest date attribute: ` LAST_MODIFIED="` and twenty digits and `"`.
constexpr size_t kDateRoom = 16 + 20 + 1;
// An entry's bytes besides its address, tag and dates.
constexpr size_t kEntryRoom = 17 + 1 + 1 + 5;

char* PutDate(char* out, std::string_view attribute, std::string_view dateText, DateTextReader& dates) {
  std::time_t t = 0;
  if (!dates.read(dateText, &t)) return out;
  out = Put(out, attribute);
  out = std::to_chars(out, out + 20, static_cast<long long>(t)).ptr;
  *out++ = '"';
  return out;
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

// The most an entry can take for a line of `lineBytes` bytes.
size_t EntryRoom(size_t lineBytes) {
  return kEntryRoom + kFileAddressRoom + 2 * kDateRoom + kMostEscapedPerByte * lineBytes;
}

char* PutEntry(char* out, const std::array<std::string_view, 5>& fields, Exported how,
               DateTextReader& dates) {
  const std::string_view path = fields[0];
  out = Put(out, "    <DT><A HREF=\"");
  if (how == Exported::WebAddress)
    out = PutHtmlEscaped(out, path);
  else
    out = PutFileAddress(out, path);  // percent-encoded: nothing left to escape
  *out++ = '"';
  out = PutDate(out, " ADD_DATE=\"", fields[3], dates);
  out = PutDate(out, " LAST_MODIFIED=\"", fields[4], dates);
  *out++ = '>';
  out = PutHtmlEscaped(out, fields[1]);
  return Put(out, "</A>\n");
}

// Adds the entry of one line of links.txt, if it has one, at the end of
// `out`, written in place; false when there was no memory for it.
bool AddLine(LargeBytes& out, ExportCounts& counts, std::string_view line, DateTextReader& dates) {
  const auto fields = SplitFavFields(line);
  const Exported how = HowExported(fields);
  if (how == Exported::No) {
    ++counts.leftOut;
    return true;
  }
  const size_t room = EntryRoom(line.size());
  if (out.capacity() - out.size() < room && !out.grow(std::max(2 * out.capacity(), out.size() + room)))
    return false;
  const char* end = PutEntry(out.data() + out.size(), fields, how, dates);
  out.setSize(static_cast<size_t>(end - out.data()));
  ++counts.exported;
  return true;
}
}  // namespace

bool IsExportableLine(std::string_view line) { return HowExported(SplitFavFields(line)) != Exported::No; }

ExportCounts WriteBookmarkHtml(const LineList& FavList, const std::function<bool(std::string_view)>& sink) {
  LargeBytes chunk(kChunk + EntryRoom(4096));
  const auto text = [&chunk] { return std::string_view(chunk.data(), chunk.size()); };
  chunk.append(kHead.data(), kHead.size());
  DateTextReader dates;
  ExportCounts counts;
  for (int i = 0; i < FavList.count(); ++i) {
    if (!AddLine(chunk, counts, FavList[i], dates)) throw std::bad_alloc();
    if (chunk.size() >= kChunk) {
      if (!sink(text())) return counts;
      chunk.setSize(0);
    }
  }
  if (!chunk.append(kTail.data(), kTail.size())) throw std::bad_alloc();
  sink(text());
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
  // What an export to this name that was killed left behind.
  RemoveDeadTempFiles(path);
  AtomicFile file(path, AtomicFile::NonRegular::WriteInto);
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
// A block of at least this many bytes is made into markup in two parts at
// once; a smaller one costs less than starting the second thread would.
constexpr size_t kSplitBytes = 256 << 10;

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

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

// What one thread makes of its part of each block. Each on cache lines of
// its own: the two are written line by line, at once, from two processors.
// The markup goes to a block in large pages (a page fault for every 4 KB of
// it would cost as much as making it), each entry written in place.
struct alignas(64) PartMarkup {
  explicit PartMarkup(size_t capacity) : html(capacity) {}

  LargeBytes html;
  ExportCounts counts;
  DateTextReader dates;  // the hours it has looked up, remembered
  bool full = false;     // no memory was left for the markup
  double seconds = 0;    // the last make() took

  // The entries of the lines in `bytes`, each line whole.
  void make(std::string_view bytes) {
    const auto start = std::chrono::steady_clock::now();
    html.setSize(0);
    counts = {};
    ForEachLineOf(bytes, [this](std::string_view line) {
      if (!AddLine(html, counts, line, dates)) full = true;
    });
    seconds = SecondsSince(start);
  }
  std::string_view text() const { return std::string_view(html.data(), html.size()); }
};

// Where to cut a block between the thread that reads and writes the file
// and the one that only makes markup. The reading and writing take about
// as long as making the markup, so the first thread makes less, or none:
// after each block the cut moves to where both would have been done at
// once, judged from the times of the blocks so far.
class BlockCut {
 public:
  // The share of a block's lines the reading and writing thread makes.
  double firstShare() const { return firstShare_; }

  // One block of `bytes` was made in `makeSeconds` by both threads; the
  // first one also spent `otherSeconds` reading and writing.
  void learn(size_t bytes, double makeSeconds, double otherSeconds) {
    if (bytes == 0 || makeSeconds <= 0) return;
    // Balanced when other + make * share == make * (1 - share).
    const double share = std::clamp(0.5 - otherSeconds / (2 * makeSeconds), 0.0, kMostShare);
    firstShare_ = (firstShare_ + share) / 2;  // times vary from block to block
  }

 private:
  static constexpr double kMostShare = 0.75;
  double firstShare_ = 0.25;
};

// Reads up to `size` more bytes at the end of `block`, growing it when it
// has no room; sets `atEnd` at the end of the file. An errno on failure.
int ReadMore(int fd, LargeBytes& block, size_t size, bool& atEnd) {
  if (block.capacity() - block.size() < size &&
      !block.grow(std::max(2 * block.capacity(), block.size() + size)))
    return ENOMEM;
  size_t got = 0;
  while (got < size) {
    const ssize_t n = ::read(fd, block.data() + block.size() + got, size - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) {
      atEnd = true;
      break;
    }
    got += static_cast<size_t>(n);
  }
  block.setSize(block.size() + got);
  return 0;
}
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

  // What an export to this name that was killed left behind.
  RemoveDeadTempFiles(path);
  AtomicFile file(path, AtomicFile::NonRegular::WriteInto);
  if (!file.open()) {
    result.error = "Could not export to " + file.error();
    return result;
  }
  // The file is read a block at a time, into two buffers in turn. The whole
  // lines of a block are cut in two at a line end; the second part is made
  // into markup on a second thread while this one writes the previous
  // block's second part, makes and writes the first, and reads the next
  // block. The buffers are made once, at full size: memory given back while
  // two threads run costs both of them a pause.
  const size_t blockBytes = std::max<size_t>(pieceBytes, 1);
  LargeBytes inputs[2] = {LargeBytes(2 * blockBytes + 4096), LargeBytes(2 * blockBytes + 4096)};
  LargeBytes* block = &inputs[0];
  LargeBytes* next = &inputs[1];
  bool atEnd = false;
  if (const int error = ReadMore(fd, *block, blockBytes, atEnd); error != 0) return readError(error);
  // A byte-order mark counts only at the very start of the file.
  while (block->size() < kBom.size() && !atEnd)
    if (const int error = ReadMore(fd, *block, blockBytes, atEnd); error != 0) return readError(error);
  if (std::string_view(block->data(), block->size()).starts_with(kBom)) {
    std::memmove(block->data(), block->data() + kBom.size(), block->size() - kBom.size());
    block->setSize(block->size() - kBom.size());
  }

  // The second part is made on a helper; without one (a single core) the
  // block is made whole here.
  const std::unique_ptr<HelperThread> helper = HelperThread::IfUseful();
  PartMarkup first(blockBytes);
  PartMarkup seconds[2] = {PartMarkup(blockBytes), PartMarkup(blockBytes)};
  PartMarkup* waiting = nullptr;  // a second part made, not yet written
  BlockCut cut;
  bool written = file.write(kHead);
  const auto writeOut = [&](PartMarkup& made) {
    written = written && file.write(made.text());
    result.counts.exported += made.counts.exported;
    result.counts.leftOut += made.counts.leftOut;
  };
  for (;;) {
    const std::string_view bytes(block->data(), block->size());
    const size_t whole = atEnd ? bytes.size() : WholeLinesEnd(bytes);
    if (whole == 0 && !atEnd) {
      // A line longer than a block: read on.
      if (const int error = ReadMore(fd, *block, blockBytes, atEnd); error != 0) return readError(error);
      continue;
    }
    const std::string_view lines = bytes.substr(0, whole);
    const size_t split =
        helper && lines.size() >= kSplitBytes
            ? LineEndFrom(lines, static_cast<size_t>(static_cast<double>(lines.size()) * cut.firstShare()))
            : lines.size();
    PartMarkup& second = waiting == &seconds[0] ? seconds[1] : seconds[0];
    // The next block starts with the line that goes on past this one.
    const bool last = atEnd;
    int readFailure = 0;
    double ownSeconds = 0;
    const auto ours = [&] {
      const auto start = std::chrono::steady_clock::now();
      if (waiting) writeOut(*waiting);
      waiting = nullptr;
      first.make(lines.substr(0, split));
      writeOut(first);
      if (!last) {
        next->setSize(0);
        if (!next->append(bytes.data() + whole, bytes.size() - whole)) readFailure = ENOMEM;
        if (readFailure == 0) readFailure = ReadMore(fd, *next, blockBytes, atEnd);
      }
      ownSeconds = SecondsSince(start);
    };
    if (split < lines.size()) {
      helper->runBeside([&second, rest = lines.substr(split)] { second.make(rest); }, ours);
      waiting = &second;
      cut.learn(lines.size(), first.seconds + second.seconds, ownSeconds - first.seconds);
    } else {
      ours();
    }
    if (first.full || second.full) {
      result.error = "Could not export to " + path + ": " + std::strerror(ENOMEM);
      return result;
    }
    if (readFailure != 0) return readError(readFailure);
    if (last || !written) break;
    std::swap(block, next);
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
