/*
 * Loads a bookmark file into memory and decides whether it may be imported. ReadBookmarkFile
 * drives the work: ReadLimitedFile fetches the bytes, Utf16ToUtf8 converts them when a UTF-16
 * byte-order mark leads, and ReadImportCandidates parses the resulting text. A refusal at any step
 * travels back as an error text ready to show, with no candidates beside it. LinksGrowthError is a
 * separate check on sizes the caller already knows, and shares its wording with the budget refusal
 * here.
 */
#include "transfer/BookmarkImportFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "store/FileHandle.h"
#include "store/LinksFile.h"

namespace {
constexpr std::size_t kReadSlack = 65536;  // for a file that grows while it is read
constexpr std::string_view kUtf16Le = "\xFF\xFE";
constexpr std::string_view kUtf16Be = "\xFE\xFF";

std::string MegabytesText(std::uint64_t bytes) {
  // Rounds up to whole units of 1 << 20 bytes, so one byte gives "1 MB" and one byte over 256 MB
  // gives "257 MB".
  return std::to_string((bytes + (1 << 20) - 1) >> 20) + " MB";
}

std::string TooLargeText(const std::string& path, std::size_t maxBytes) {
  return path + " is larger than " + MegabytesText(maxBytes) + ", the most an import reads";
}

std::string MostLinksText(std::size_t mostBytes) {
  return "the " + MegabytesText(mostBytes) + " it may hold so that the window can still load it";
}

// Needs i + 1 to be inside `bytes`. The casts to unsigned char stop a byte of 0x80 or more from
// being sign-extended into the other half: 41 00 read little-endian is 0x0041.
char16_t Unit(std::string_view bytes, std::size_t i, bool bigEndian) {
  const auto first = static_cast<unsigned char>(bytes[i]);
  const auto second = static_cast<unsigned char>(bytes[i + 1]);
  return static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
}

bool IsHighSurrogate(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Calls `put` with each code point of the UTF-16 text.
template <class Put>
void ForEachCodePoint(std::string_view bytes, bool bigEndian, const Put& put) {
  // An odd last byte is not counted as a unit, so Unit never reads past the end; it is reported
  // after the loop.
  const std::size_t units = bytes.size() / 2;
  for (std::size_t k = 0; k < units; ++k) {
    const char32_t u = Unit(bytes, 2 * k, bigEndian);
    if (IsHighSurrogate(u) && k + 1 < units) {
      const char32_t low = Unit(bytes, 2 * k + 2, bigEndian);
      if (IsLowSurrogate(low)) {
        // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra step of k passes over the
        // low half, which would otherwise come out again as a lone surrogate.
        put(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        ++k;
        continue;
      }
    }
    // After a high surrogate without its partner only that one unit is replaced; the unit behind
    // it is read afresh in the next round.
    put(IsHighSurrogate(u) || IsLowSurrogate(u) ? char32_t{0xFFFD} : u);
  }
  if (bytes.size() % 2 != 0) put(0xFFFD);
}

std::size_t Utf8Length(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

// Writes without a bounds check and moves `out` on by exactly Utf8Length(c) bytes, so the two must
// keep the same thresholds. U+20AC becomes E2 82 AC.
void PutUtf8(char*& out, char32_t c) {
  if (c < 0x80) {
    *out++ = static_cast<char>(c);
  } else if (c < 0x800) {
    *out++ = static_cast<char>(0xC0 | (c >> 6));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (c >> 12));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (c >> 18));
    *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  }
}
}  // namespace

std::size_t LinksGrowthLimit() {
  const std::size_t loads = LinksSizeLimit();
  return loads - loads / 8;
}

LimitedFileBytes ReadLimitedFile(const std::string& path, std::size_t maxBytes) {
  LimitedFileBytes result;
  // Drops what was read so far, so a refused file never hands back partial bytes. `result` is
  // captured by reference and moved from here, so a caller has to return at once.
  auto failed = [&](LimitedFileBytes::Status status, std::string error) {
    result.status = status;
    result.error = std::move(error);
    result.bytes = LargeBytes();
    return std::move(result);
  };
  auto unreadable = [&](int error) {
    return failed(LimitedFileBytes::Status::Unreadable,
                  "Could not read " + path + ": " + std::strerror(error));
  };
  // Not blocking on the open: a device that would wait (for a line, a tape)
  // is looked at first.
  FileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (file.fd() < 0) {
    // ENOTDIR means that a parent in the path is no folder, so the file cannot exist either; both
    // count as Missing rather than Unreadable.
    if (errno == ENOENT || errno == ENOTDIR)
      return failed(LimitedFileBytes::Status::Missing,
                    "Could not read " + path + ": " + std::strerror(errno));
    return unreadable(errno);
  }
  // Asked of the open descriptor, not of the path, so the answer concerns the very file that was
  // opened.
  struct stat status {};
  if (::fstat(file.fd(), &status) != 0) return unreadable(errno);
  // Opening a folder for reading succeeds, so it has to be turned away here.
  if (S_ISDIR(status.st_mode)) return unreadable(EISDIR);
  const bool regular = S_ISREG(status.st_mode);
  const auto size = static_cast<std::uint64_t>(status.st_size);
  if (regular && size > maxBytes)
    return failed(LimitedFileBytes::Status::TooLarge, TooLargeText(path, maxBytes));
  if (S_ISFIFO(status.st_mode)) {
    // Opened again as any reader of a pipe opens it, waiting for its writer:
    // read before the writer comes, it would seem empty.
    file.reset(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.fd() < 0) return unreadable(errno);
  } else if (const int flags = ::fcntl(file.fd(), F_GETFL); flags >= 0) {
    (void)::fcntl(file.fd(), F_SETFL, flags & ~O_NONBLOCK);
  }

  // One byte past the limit tells a file that holds more.
  const std::size_t most = maxBytes + 1;
  try {
    // A file that tells no size gets room for the most it may hold at
    // once: memory the system hands out only as the bytes arrive, where
    // growing step by step would copy them and hold them twice.
    result.bytes =
        LargeBytes(regular ? std::min<std::size_t>(static_cast<std::size_t>(size) + kReadSlack, most) : most);
    LargeBytes& bytes = result.bytes;
    for (;;) {
      // A full buffer must grow before the read: asked for zero bytes, read would return 0 and
      // pass for the end of the file. At this point at most maxBytes bytes are held, so a limit of
      // maxBytes + 1 still leaves room.
      if (bytes.size() == bytes.capacity() && !bytes.grow(std::min(2 * bytes.capacity(), most)))
        return unreadable(ENOMEM);
      const ssize_t got = ::read(file.fd(), bytes.data() + bytes.size(), bytes.capacity() - bytes.size());
      if (got < 0) {
        // A signal came before any data did; nothing is lost by asking again.
        if (errno == EINTR) continue;
        return unreadable(errno);
      }
      if (got == 0) break;
      bytes.setSize(bytes.size() + static_cast<std::size_t>(got));
      // Checked after each read, which also catches a regular file that grew past the limit after
      // its size was taken.
      if (bytes.size() > maxBytes)
        return failed(LimitedFileBytes::Status::TooLarge, TooLargeText(path, maxBytes));
    }
  } catch (const std::bad_alloc&) {
    return unreadable(ENOMEM);
  }
  result.status = LimitedFileBytes::Status::Read;
  return result;
}

std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
  std::size_t length = 0;
  // The first pass only counts, the second writes into a string of exactly that length. Both use
  // the same walk, so the count and the bytes written agree.
  ForEachCodePoint(bytes, bigEndian, [&length](char32_t c) { length += Utf8Length(c); });
  std::string text(length, '\0');
  char* out = text.data();
  ForEachCodePoint(bytes, bigEndian, [&out](char32_t c) { PutUtf8(out, c); });
  return text;
}

BookmarkFileRead ReadBookmarkFile(const std::string& path, std::time_t now, const ImportLimits& limits,
                                  const std::string& linksPath) {
  BookmarkFileRead result;
  LimitedFileBytes input = ReadLimitedFile(path, limits.fileBytes);
  if (input.status != LimitedFileBytes::Status::Read) {
    result.error = std::move(input.error);
    return result;
  }
  std::string_view text = input.text();
  std::string decoded;
  if (text.starts_with(kUtf16Le) || text.starts_with(kUtf16Be)) {
    decoded = Utf16ToUtf8(text.substr(2), text.starts_with(kUtf16Be));
    // The raw bytes are given up before parsing, so that both forms are not held throughout it.
    // `text` still points into them until the next line moves it to `decoded`.
    input.bytes = LargeBytes();
    text = decoded;
  }
  ImportCandidates candidates = ReadImportCandidates(text, now, limits.linksBytes);
  // Markup is tested first, so a file that is no bookmark file is named as such even when it also
  // ran over the budget.
  if (!candidates.bookmarkMarkup()) {
    result.error = path + " is not a bookmark file";
  } else if (candidates.overBudget()) {
    result.error = linksPath + " would grow past " + MostLinksText(limits.linksBytes);
  } else {
    result.candidates = std::move(candidates);
  }
  return result;
}

std::string LinksGrowthError(const std::string& linksPath, std::size_t linksBytes, std::size_t addedBytes,
                             std::size_t mostBytes) {
  // The first test keeps mostBytes - addedBytes from wrapping below zero, and no sum is formed
  // that could overflow. With a limit of 100 and 30 to add, 70 bytes pass and 71 do not.
  if (addedBytes <= mostBytes && linksBytes <= mostBytes - addedBytes) return {};
  return linksPath + " would grow to " + MegabytesText(std::uint64_t{linksBytes} + addedBytes) +
         ", more than " + MostLinksText(mostBytes);
}
