#pragma once
// Seams over the desktop. The window talks to the desktop only through these,
// so tests can script it: one Qt implementation (platform/qt), one double
// (platform/fake). Texts are UTF-8.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ScreenRect {
  int x = 0, y = 0, width = 0, height = 0;
};
struct ScreenPoint {
  int x = 0, y = 0;
};

// Hands addresses and paths to the desktop's browser and default applications.
class Opener {
 public:
  virtual ~Opener() = default;
  virtual bool openUrl(const std::string& url) = 0;
  // A local file or folder, opened with its default application.
  virtual bool openPath(const std::string& path) = 0;
};

// Clipboard text read up to a length.
struct ClipboardText {
  std::string text;      // the whole text, or its start when it is longer than was asked for
  std::size_t size = 0;  // bytes of the whole text
};

class ClipboardPort {
 public:
  virtual ~ClipboardPort() = default;
  virtual std::string text() = 0;
  // The text when it holds at most `maxBytes` bytes; else at most
  // `maxBytes` bytes of its start, whole characters only, and its size. No
  // more of a long text is copied than the desktop itself hands over.
  virtual ClipboardText textUpTo(std::size_t maxBytes) = 0;
  virtual std::vector<std::string> mimeTypes() = 0;
  // The raw bytes held under a MIME type; empty when there are none.
  virtual std::string mimeData(const std::string& type) = 0;
  virtual void setText(const std::string& text) = 0;
  // Grows each time something is put on the clipboard, by any program, the
  // same text again included: what tells a new copy from one still there.
  virtual std::uint64_t copies() = 0;
};

// Modal prompts and dialogs. An empty optional means the user cancelled.
class Prompts {
 public:
  virtual ~Prompts() = default;
  virtual std::optional<int> askNumber(const std::string& title, const std::string& prompt, int value,
                                       int min, int max) = 0;
  virtual std::optional<std::string> askText(const std::string& title, const std::string& prompt,
                                             const std::string& value) = 0;
  virtual void message(const std::string& text) = 0;
  virtual std::optional<std::uint32_t> chooseColor(std::uint32_t initial) = 0;
  virtual std::optional<std::string> chooseFont(const std::string& initialFamily) = 0;
  virtual std::optional<std::string> chooseFolder(const std::string& startDir) = 0;
  virtual std::optional<std::string> chooseFile(const std::string& startDir) = 0;
};

// A desktop notification (a short balloon).
class Notifier {
 public:
  virtual ~Notifier() = default;
  virtual void notify(const std::string& title, const std::string& text, int timeoutMs) = 0;
};

class ScreenPort {
 public:
  virtual ~ScreenPort() = default;
  // Usable area of monitor 0 (screen minus desktop panels).
  virtual ScreenRect workArea() = 0;
  // Full bounds of monitor 0.
  virtual ScreenRect monitorBounds() = 0;
  // Pointer in screen coordinates; 0, 0 when it cannot be told.
  virtual ScreenPoint pointerPos() = 0;
  // Whether the desktop tells where the pointer is while it is outside the
  // program's windows: X11 does; a Wayland desktop (where the program runs
  // through XWayland) never does.
  virtual bool pointerSeenOutside() = 0;
  // Whether any window of the program holds the focus.
  virtual bool applicationActive() = 0;
  virtual std::vector<std::string> fontFamilies() = 0;
};

// The set of seams the window is built with. Not owned.
struct Desktop {
  Opener* opener = nullptr;
  ClipboardPort* clipboard = nullptr;
  Prompts* prompts = nullptr;
  Notifier* notifier = nullptr;
  ScreenPort* screen = nullptr;
};
