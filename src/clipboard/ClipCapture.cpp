#include "clipboard/ClipCapture.h"

#include <algorithm>

namespace {
constexpr std::string_view kCaptionPrefix = "Clipboard text: ";
constexpr std::string_view kExistsPrefix = "[exists] ";
constexpr size_t kLongText = 100;
constexpr size_t kShownOfLong = 20;

// At most `bytes` bytes of `text`, ending on a character boundary.
std::string_view Utf8Head(std::string_view text, size_t bytes) {
  size_t end = std::min(bytes, text.size());
  while (end > 0 && end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }
}  // namespace

ClipboardSnapshot ReadClipboard(ClipboardPort& clipboard) {
  const std::vector<std::string> types = clipboard.mimeTypes();
  if (std::find(types.begin(), types.end(), kPasswordHintType) != types.end() &&
      clipboard.mimeData(std::string(kPasswordHintType)) == kSecretHint)
    return ClipboardSnapshot{{}, true, clipboard.copies()};
  const std::uint64_t copy = clipboard.copies();
  return ClipboardSnapshot{clipboard.text(), false, copy};
}

ClipCapture DecideCapture(const ClipboardSnapshot& clip, const std::string& EnableNotifications,
                          const std::function<bool(const std::string&)>& isWebAddress,
                          const std::function<int(const std::string&)>& findFavByPath) {
  ClipCapture capture;
  if (clip.secret) {
    capture.caption = std::string(kCaptionPrefix) + std::string(kSecretPlaceholder);
    return capture;
  }
  // A line break would split the stored line; such text is no address.
  if (!HasLineBreak(clip.text) && isWebAddress(clip.text)) {
    if (findFavByPath(clip.text) == -1) {
      capture.addLink = true;
      capture.notify = EnableNotifications == "yes";
    } else {
      capture.caption = std::string(kExistsPrefix) + std::string(kCaptionPrefix) + clip.text;
    }
    return capture;
  }
  capture.caption = ClipboardCaption(clip.text);
  return capture;
}

ClipCapture CaptureMemo::Decide(const ClipboardSnapshot& clip, std::uint64_t favVersion,
                                const std::string& EnableNotifications,
                                const std::function<bool(const std::string&)>& isWebAddress,
                                const std::function<int(const std::string&)>& findFavByPath) {
  if (valid_ && favVersion == favVersion_ && clip.secret == clip_.secret && clip.text == clip_.text &&
      clip.copy == clip_.copy)
    return decision_;
  ClipCapture decision = DecideCapture(clip, EnableNotifications, isWebAddress, findFavByPath);
  if (decision.addLink && captured_ && captured_->copy == clip.copy && captured_->text == clip.text) {
    decision = ClipCapture();
    decision.caption = ClipboardCaption(clip.text);
  }
  if (decision.addLink) captured_ = clip;
  valid_ = !decision.addLink;
  if (valid_) {
    clip_ = clip;
    favVersion_ = favVersion;
    decision_ = decision;
  }
  return decision;
}

std::string ClipboardCaption(std::string_view text) {
  std::string caption(kCaptionPrefix);
  if (text.empty()) {
    caption += "<empty>";
  } else if (text.size() >= kLongText) {
    const std::string_view head = Utf8Head(text, kShownOfLong);
    caption += head;
    caption += " + ";
    caption += std::to_string(text.size() - head.size());
    caption += " characters";
  } else {
    caption += text;
  }
  return caption;
}
