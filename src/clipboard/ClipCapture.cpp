/*
 * Reads the clipboard into a snapshot and decides whether its text becomes a new link or just a
 * caption. DecideCapture holds the rules and keeps no state; CaptureMemo wraps it for repeated
 * calls, reusing the last decision while snapshot and list version are unchanged and not offering
 * the same copy as a link twice in a row.
 */
#include "clipboard/ClipCapture.h"

#include <algorithm>

#include "store/TextCase.h"

namespace {
constexpr std::string_view kCaptionPrefix = "Clipboard text: ";
constexpr std::string_view kExistsPrefix = "[exists] ";
constexpr size_t kLongText = 100;
constexpr size_t kShownOfLong = 20;

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }
}  // namespace

ClipboardSnapshot ReadClipboard(ClipboardPort& clipboard, std::size_t maxBytes) {
  const std::vector<std::string> types = clipboard.mimeTypes();
  // A text marked as secret is never read; the snapshot carries just the flag and the copy count.
  if (std::find(types.begin(), types.end(), kPasswordHintType) != types.end() &&
      clipboard.mimeData(std::string(kPasswordHintType)) == kSecretHint)
    return ClipboardSnapshot{{}, true, clipboard.copies()};
  // Counted before the text is read: if the clipboard changes in between, the snapshot has the
  // older count and the next one differs from it.
  const std::uint64_t copy = clipboard.copies();
  if (maxBytes == SIZE_MAX) return ClipboardSnapshot{clipboard.text(), false, copy};
  ClipboardText read = clipboard.textUpTo(maxBytes);
  ClipboardSnapshot snapshot{std::move(read.text), false, copy};
  if (read.size > snapshot.text.size()) snapshot.wholeSize = read.size;
  return snapshot;
}

ClipCapture DecideCapture(const ClipboardSnapshot& clip, const std::string& EnableNotifications,
                          const std::function<bool(const std::string&)>& isWebAddress,
                          const std::function<int(const std::string&)>& findFavByPath) {
  ClipCapture capture;
  if (clip.secret) {
    capture.caption = std::string(kCaptionPrefix) + std::string(kSecretPlaceholder);
    return capture;
  }
  // A line break would split the stored line; such text is no address, nor
  // is one longer than was read.
  if (!clip.cut() && !HasLineBreak(clip.text) && isWebAddress(clip.text)) {
    if (findFavByPath(clip.text) == -1) {
      capture.addLink = true;
      capture.notify = EnableNotifications == "yes";
    } else {
      capture.caption = std::string(kExistsPrefix) + std::string(kCaptionPrefix) + clip.text;
    }
    return capture;
  }
  capture.caption = ClipboardCaption(clip.text, clip.cut() ? clip.wholeSize : clip.text.size());
  return capture;
}

ClipCapture CaptureMemo::Decide(const ClipboardSnapshot& clip, std::uint64_t favVersion,
                                const std::string& EnableNotifications,
                                const std::function<bool(const std::string&)>& isWebAddress,
                                const std::function<int(const std::string&)>& findFavByPath) {
  if (valid_ && favVersion == favVersion_ && clip == clip_) return decision_;
  ClipCapture decision = DecideCapture(clip, EnableNotifications, isWebAddress, findFavByPath);
  // The same copy was already offered as a link but is not in the list now, for instance because
  // it was deleted. It gets a caption and is not added again.
  if (decision.addLink && captured_ && captured_->copy == clip.copy && captured_->text == clip.text) {
    decision = ClipCapture();
    decision.caption = ClipboardCaption(clip.text);
  }
  if (decision.addLink) captured_ = clip;
  // A decision to add is not kept, or the next call with the same snapshot could return it and add
  // the link again.
  valid_ = !decision.addLink;
  if (valid_) {
    clip_ = clip;
    favVersion_ = favVersion;
    decision_ = decision;
  }
  return decision;
}

std::optional<ClipboardSnapshot> CaptureMemo::longTextStill(std::uint64_t copy) const {
  if (valid_ && clip_.cut() && clip_.copy == copy) return clip_;
  return std::nullopt;
}

std::string ClipboardCaption(std::string_view text, std::size_t size) {
  std::string caption(kCaptionPrefix);
  if (text.empty()) {
    caption += "<empty>";
  } else if (size >= kLongText) {
    // Sizes are in bytes: for 150 ASCII characters the caption shows the first 20 and " + 130
    // characters". With a cut text, `size` is the whole size, not that of the part read.
    const std::string_view head = Utf8Head(text, kShownOfLong);
    caption += head;
    caption += " + ";
    caption += std::to_string(size - head.size());
    caption += " characters";
  } else {
    caption += text;
  }
  return caption;
}
