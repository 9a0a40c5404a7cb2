#include "viewers/TextViewer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "explorer/FileTypes.h"
#include "explorer/SizeText.h"
#include "viewers/ImageViewer.h"

namespace {
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
// How far back from the limit a cut looks for a line feed.
constexpr std::size_t kLineFeedReach = 64 * 1024;
// How far back from the end of a piece a long line is broken after a space.
constexpr std::size_t kSpaceReach = 256;
// Enough bytes past a limit to finish any character that crosses it.
constexpr std::size_t kLookPastLimit = 4;

bool IsContinuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// Length of the well-formed sequence that starts with `lead` and the range
// its second byte must fall in; 0 when `lead` starts none. The narrowed
// ranges after E0, ED, F0 and F4 shut out overlong forms, surrogates and
// code points above U+10FFFF.
struct Lead {
  int length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
};

Lead LeadOf(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return {2};
  if (lead == 0xE0) return {3, 0xA0, 0xBF};
  if (lead == 0xED) return {3, 0x80, 0x9F};
  if (lead >= 0xE1 && lead <= 0xEF) return {3};
  if (lead == 0xF0) return {4, 0x90, 0xBF};
  if (lead >= 0xF1 && lead <= 0xF3) return {4};
  if (lead == 0xF4) return {4, 0x80, 0x8F};
  return {};
}

class FileHandle {
 public:
  explicit FileHandle(int fd) : fd_(fd) {}
  ~FileHandle() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};
}  // namespace

std::string ReplaceInvalidUtf8(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  const size_t n = bytes.size();
  size_t i = 0;
  while (i < n) {
    const size_t start = i;
    while (i < n && static_cast<unsigned char>(bytes[i]) < 0x80) ++i;
    text.append(bytes.substr(start, i - start));
    if (i == n) break;

    const Lead lead = LeadOf(static_cast<unsigned char>(bytes[i]));
    // The longest prefix of a well-formed sequence found at i, in bytes.
    size_t valid = lead.length > 0 ? 1 : 0;
    if (valid == 1) {
      for (int k = 1; k < lead.length && i + k < n; ++k) {
        const auto c = static_cast<unsigned char>(bytes[i + k]);
        const unsigned char low = k == 1 ? lead.low : 0x80;
        const unsigned char high = k == 1 ? lead.high : 0xBF;
        if (c < low || c > high) break;
        ++valid;
      }
    }
    if (lead.length > 0 && valid == static_cast<size_t>(lead.length)) {
      text.append(bytes.substr(i, valid));
      i += valid;
    } else {
      // One replacement for the whole broken part, at least its first byte.
      text += kReplacement;
      i += valid > 0 ? valid : 1;
    }
  }
  return text;
}

ViewerText LoadTextForViewer(const std::string& path, std::size_t limit) {
  ViewerText result;
  FileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (file.fd() < 0) return result;
  struct stat status {};
  if (::fstat(file.fd(), &status) != 0 || !S_ISREG(status.st_mode)) return result;

  const auto size = static_cast<std::size_t>(status.st_size);
  // A few bytes past the limit tell whether a character crosses it.
  std::string bytes(std::min(size, limit + kLookPastLimit), '\0');
  size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t got = ::read(file.fd(), bytes.data() + filled, bytes.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return result;  // an error, or the file shrank under us
    filled += static_cast<size_t>(got);
  }
  const std::size_t cut = size > limit ? TextViewerCut(bytes, limit) : bytes.size();
  result.text =
      BreakLongLines(ReplaceInvalidUtf8(std::string_view(bytes).substr(0, cut)), kTextViewerLineLimit);
  result.shownBytes = static_cast<std::int64_t>(cut);
  result.fileBytes = static_cast<std::int64_t>(size);
  return result;
}

std::size_t TextViewerCut(std::string_view bytes, std::size_t limit) {
  if (bytes.size() <= limit) return bytes.size();
  const size_t lineFeed = limit > 0 ? bytes.rfind('\n', limit - 1) : std::string_view::npos;
  if (lineFeed != std::string_view::npos && limit - lineFeed <= kLineFeedReach) return lineFeed + 1;
  size_t cut = limit;
  // Back to the first byte of the character that crosses the limit.
  while (cut > 0 && limit - cut < 3 && IsContinuation(bytes[cut])) --cut;
  return cut;
}

std::string BreakLongLines(std::string_view text, std::size_t maxLine) {
  if (maxLine == 0 || text.size() <= maxLine) return std::string(text);
  std::string out;
  out.reserve(text.size() + text.size() / maxLine + 1);
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    const size_t lineFeed = text.find('\n', i);
    const size_t end = lineFeed == std::string_view::npos ? n : lineFeed;
    while (end - i > maxLine) {
      size_t cut = i + maxLine;
      const size_t floor = std::max(i + 1, cut > kSpaceReach ? cut - kSpaceReach : 0);
      size_t space = 0;
      for (size_t k = cut; k > floor; --k) {
        if (text[k - 1] == ' ' || text[k - 1] == '\t') {
          space = k;
          break;
        }
      }
      if (space != 0) {
        cut = space;
      } else {
        while (cut > i + 1 && IsContinuation(text[cut])) --cut;
      }
      out.append(text.substr(i, cut - i));
      out += '\n';
      i = cut;
    }
    out.append(text.substr(i, end - i));
    if (lineFeed == std::string_view::npos) break;
    out += '\n';
    i = lineFeed + 1;
  }
  return out;
}

std::string TextViewerCaption(std::string_view path, const ViewerText& text) {
  std::string caption(path);
  if (text.cut())
    caption += "    /    first " + SizeText(text.shownBytes) + " of " + SizeText(text.fileBytes);
  return caption;
}

ViewerChoice OpenInViewerChoice(const OpenLayers& layers, std::string_view explorerPath, bool isFolder) {
  if (layers.shown(Layer::ImageViewer) || layers.shown(Layer::TextViewer)) return ViewerChoice::CloseViewers;
  if (layers.shown(Layer::FilePanel) || layers.shown(Layer::EditPanel) || !layers.shown(Layer::Explorer))
    return ViewerChoice::Nothing;
  if (isFolder) return ViewerChoice::Nothing;
  if (IsImagePath(explorerPath, false)) return ViewerChoice::OpenImage;
  if (IsOneOf(ExtensionOf(explorerPath), TextExts)) return ViewerChoice::OpenText;
  return ViewerChoice::Nothing;
}
