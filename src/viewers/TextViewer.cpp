#include "viewers/TextViewer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "explorer/FileTypes.h"
#include "viewers/ImageViewer.h"

namespace {
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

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

std::string LoadTextForViewer(const std::string& path) {
  FileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (file.fd() < 0) return {};
  struct stat status {};
  if (::fstat(file.fd(), &status) != 0 || !S_ISREG(status.st_mode)) return {};

  std::string bytes(static_cast<size_t>(status.st_size), '\0');
  size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t got = ::read(file.fd(), bytes.data() + filled, bytes.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return {};  // an error, or the file shrank under us
    filled += static_cast<size_t>(got);
  }
  return ReplaceInvalidUtf8(bytes);
}

ViewerChoice OpenInViewerChoice(const ViewerLayers& shown, std::string_view explorerPath, bool isFolder) {
  if (shown.imageViewer || shown.textViewer) return ViewerChoice::CloseViewers;
  if (shown.filesBottom || shown.info || !shown.files) return ViewerChoice::Nothing;
  if (isFolder) return ViewerChoice::Nothing;
  if (IsImagePath(explorerPath, false)) return ViewerChoice::OpenImage;
  const size_t slash = explorerPath.rfind('/');
  const std::string_view name =
      slash == std::string_view::npos ? explorerPath : explorerPath.substr(slash + 1);
  if (IsOneOf(ExtensionOf(name), TextExts)) return ViewerChoice::OpenText;
  return ViewerChoice::Nothing;
}
