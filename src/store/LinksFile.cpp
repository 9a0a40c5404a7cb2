#include "store/LinksFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>

#include "store/FileHandle.h"

// Outside any namespace, as the resource system requires.
static void InitStarterResource() { Q_INIT_RESOURCE(starter); }

namespace {
constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::size_t kReadSlack = 65536;

std::string ReadErrorText(const std::string& path, std::string_view reason) {
  std::string text = "Could not read " + path + ": ";
  text += reason;
  return text;
}

std::string MegabytesText(std::uint64_t bytes) {
  return std::to_string((bytes + (1 << 20) - 1) >> 20) + " MB";
}

// The whole file; false with `error` set when it cannot be read or is larger
// than `maxBytes` (also when it grows past that while being read).
bool ReadAllBytes(int fd, std::size_t expected, std::size_t maxBytes, LargeBytes* bytes, int* error) {
  // Room for the whole file and then some, so that the read which reports
  // the end needs no second buffer.
  const std::size_t most = maxBytes > SIZE_MAX - kReadSlack ? SIZE_MAX : maxBytes + kReadSlack;
  *bytes = LargeBytes(std::min(expected, most - kReadSlack) + kReadSlack);
  std::size_t filled = 0;
  for (;;) {
    if (filled == bytes->capacity()) {
      if (filled > maxBytes) {
        *error = EFBIG;
        return false;
      }
      if (!bytes->grow(bytes->capacity() > most / 2 ? most : bytes->capacity() * 2)) throw std::bad_alloc();
    }
    const ssize_t got = ::read(fd, bytes->data() + filled, bytes->capacity() - filled);
    if (got < 0) {
      if (errno == EINTR) continue;
      *error = errno;
      return false;
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
    bytes->setSize(filled);
  }
  if (filled > maxBytes) {
    *error = EFBIG;
    return false;
  }
  return true;
}
}  // namespace

namespace {
// Calls `line` for each line of `bytes` as SplitFileLines cuts them.
template <class OnLine>
void ForEachFileLine(std::string_view bytes, bool* hadBom, OnLine&& line) {
  const bool bom = bytes.starts_with(kBom);
  if (hadBom) *hadBom = bom;
  if (bom) bytes.remove_prefix(kBom.size());
  ForEachLineOf(bytes, line);
}
}  // namespace

std::vector<std::string> SplitFileLines(std::string_view bytes, bool* hadBom) {
  std::vector<std::string> lines;
  ForEachFileLine(bytes, hadBom, [&lines](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

std::vector<std::string_view> SplitFileLineViews(std::string_view bytes, bool* hadBom) {
  std::vector<std::string_view> lines;
  // Room for lines of 16 bytes and longer, so that the list is not moved a
  // dozen times as it fills; the part that stays unused is never touched,
  // so it costs no memory.
  lines.reserve(bytes.size() / 16 + 1);
  ForEachFileLine(bytes, hadBom, [&lines](std::string_view line) { lines.push_back(line); });
  return lines;
}

FileStamp StampOfStatus(const struct stat& status) {
  FileStamp stamp;
  stamp.exists = true;
  stamp.device = static_cast<std::uint64_t>(status.st_dev);
  stamp.inode = static_cast<std::uint64_t>(status.st_ino);
  stamp.size = static_cast<std::int64_t>(status.st_size);
  stamp.mtimeSec = static_cast<std::int64_t>(status.st_mtim.tv_sec);
  stamp.mtimeNsec = static_cast<std::int64_t>(status.st_mtim.tv_nsec);
  return stamp;
}

FileStamp StampOf(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return {};
  return StampOfStatus(status);
}

std::size_t LinksSizeLimit() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGE_SIZE);
  // Should the system not tell, a limit that any desktop of today can hold.
  if (pages <= 0 || pageSize <= 0) return std::size_t{256} << 20;
  return static_cast<std::size_t>(pages) / 16 * static_cast<std::size_t>(pageSize);
}

LinksBytes ReadLinksBytes(const std::string& path, std::size_t maxBytes) {
  LinksBytes result;
  auto unreadable = [&](std::string reason) {
    result.status = LinksReadResult::Status::Unreadable;
    result.error = ReadErrorText(path, reason);
    result.bytes = LargeBytes();
    return std::move(result);
  };
  // Non-blocking so that a FIFO of that name cannot hang the start.
  FileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (file.fd() < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return result;
    return unreadable(std::strerror(errno));
  }
  struct stat status {};
  if (::fstat(file.fd(), &status) != 0) return unreadable(std::strerror(errno));
  // Taken before the first byte is read: a change made while reading then
  // shows as a newer version, and the file is read again.
  result.stamp = StampOfStatus(status);
  if (S_ISDIR(status.st_mode)) return unreadable(std::strerror(EISDIR));
  if (!S_ISREG(status.st_mode)) return unreadable(std::strerror(EINVAL));

  const auto size = static_cast<std::uint64_t>(status.st_size);
  const std::string tooLarge = "the file is too large to load (" + MegabytesText(size) +
                               "; this computer loads at most " + MegabytesText(maxBytes) + ")";
  if (size > maxBytes) return unreadable(tooLarge);
  try {
    int error = 0;
    if (!ReadAllBytes(file.fd(), static_cast<std::size_t>(size), maxBytes, &result.bytes, &error))
      return unreadable(error == EFBIG ? tooLarge : std::string(std::strerror(error)));
  } catch (const std::bad_alloc&) {
    return unreadable("there is not enough memory to load it");
  }
  result.status = LinksReadResult::Status::Loaded;
  return result;
}

LinksReadResult ReadLinksFile(const std::string& path, std::size_t maxBytes, SearchForms forms) {
  LinksReadResult result;
  LinksBytes read = ReadLinksBytes(path, maxBytes);
  result.status = read.status;
  result.error = std::move(read.error);
  result.stamp = read.stamp;
  if (read.status != LinksReadResult::Status::Loaded) return result;
  try {
    // The bytes read become the lines' arena: no line is copied.
    result.lines = LineList::FromFileBytes(std::move(read.bytes), &result.hadBom, forms);
  } catch (const std::bad_alloc&) {
    result.status = LinksReadResult::Status::Unreadable;
    result.error = ReadErrorText(path, "there is not enough memory to load it");
    result.lines.clear();
  }
  return result;
}

LineList StarterLinks() {
  InitStarterResource();
  QFile file(QStringLiteral(":/starter/links.txt"));
  LineList lines;
  if (file.open(QIODevice::ReadOnly)) {
    const QByteArray bytes = file.readAll();
    lines = LineList::FromFileBytes(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())),
                                    nullptr);
  }
  return lines;
}
