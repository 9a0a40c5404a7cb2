#pragma once
// Clipboard link capture: what one tick of TimerClip makes of what the
// clipboard holds. A web address that is not yet a bookmark becomes one
// (tag "tag1"); otherwise the title bar says what the clipboard holds.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Desktop.h"

inline constexpr int kClipPollMs = 800;
inline constexpr int kCaptureNoticeMs = 1500;
// The longest address captured, in bytes: twice the longest request line
// the common web servers take (8 KB), so no address that opens a page is
// left out. Longer text is no address: it is not captured (nor cut, which
// would make another address), only shown as clipboard text, and only its
// start is ever copied out of the clipboard.
inline constexpr std::size_t kCaptureMaxBytes = 16384;

// Password managers mark what they copy with this type holding "secret".
inline constexpr std::string_view kPasswordHintType = "x-kde-passwordManagerHint";
inline constexpr std::string_view kSecretHint = "secret";
// Shown in place of secret content.
inline constexpr std::string_view kSecretPlaceholder = "<hidden>";

struct ClipboardSnapshot {
  std::string text;     // empty when the clipboard holds no text, or a secret
  bool secret = false;  // a password manager marked the content as secret
  std::uint64_t copy = 0;  // ClipboardPort::copies() when it was read
  // Bytes of the whole text when `text` is only its start; 0 when it is whole.
  std::size_t wholeSize = 0;
  bool cut() const { return wholeSize > text.size(); }
  bool operator==(const ClipboardSnapshot&) const = default;
};

// Reads the clipboard for one tick: at most `maxBytes` of its text (the
// start of a longer one). Secret content is not read at all.
ClipboardSnapshot ReadClipboard(ClipboardPort& clipboard, std::size_t maxBytes = SIZE_MAX);

struct ClipCapture {
  // AddLink with the text: a new bookmark tagged "tag1".
  bool addLink = false;
  // Then announce it: a notification without title, the address as its
  // text, shown kCaptureNoticeMs.
  bool notify = false;
  // The new caption of PanelTop; none leaves the caption as it is.
  std::optional<std::string> caption;
};

// The tick's decision. A web address (`isWebAddress`, the bookmark store's
// test) read whole and without line breaks is added when `findFavByPath`
// (FindFavByPath: the line with that path ignoring case, -1 if none) finds
// none, and announced when EnableNotifications is exactly "yes"; when it is
// there already the caption reads "[exists] Clipboard text: " and the
// address. findFavByPath is called only for a web address. Everything else
// is shown as clipboard text (ClipboardCaption), a secret as a placeholder.
ClipCapture DecideCapture(const ClipboardSnapshot& clip, const std::string& EnableNotifications,
                          const std::function<bool(const std::string&)>& isWebAddress,
                          const std::function<int(const std::string&)>& findFavByPath);

// Remembers the last tick's decision, so that an idle tick (the same
// clipboard, the same bookmarks) costs no scan of FavList, which may hold a
// million lines; and the last address captured, which is captured once:
// deleted (or taken back with Alt+U) while it is still on the clipboard, it
// does not come back until it is copied again.
class CaptureMemo {
 public:
  // DecideCapture, or the decision of the last call when `clip` equals its
  // snapshot and `favVersion` (LineList::version of FavList) is the one it
  // had. A decision to capture is never reused: adding the link changes
  // FavList, and the tick after it must look again. The copy captured last
  // is shown as clipboard text, never captured again.
  ClipCapture Decide(const ClipboardSnapshot& clip, std::uint64_t favVersion,
                     const std::string& EnableNotifications,
                     const std::function<bool(const std::string&)>& isWebAddress,
                     const std::function<int(const std::string&)>& findFavByPath);

  // The last snapshot decided, when its text was too long to read whole
  // (ClipboardSnapshot::cut) and the clipboard has had no new copy since:
  // such a text is read once per copy, not at every tick, which would move
  // megabytes between programs for a caption that stays the same.
  std::optional<ClipboardSnapshot> longTextStill(std::uint64_t copy) const;

 private:
  bool valid_ = false;
  ClipboardSnapshot clip_;
  std::optional<ClipboardSnapshot> captured_;
  std::uint64_t favVersion_ = 0;
  ClipCapture decision_;
};

// "Clipboard text: " and then "<empty>" for an empty text; for 100 bytes and
// more its first 20 bytes (fewer when the 20th byte would split a
// character), " + ", the number of bytes not shown and " characters";
// otherwise the whole text. `size` is the whole text's when `text` is only
// its start.
std::string ClipboardCaption(std::string_view text, std::size_t size);
inline std::string ClipboardCaption(std::string_view text) { return ClipboardCaption(text, text.size()); }
