#include "clipboard/ui/ClipOps.h"

#include "app/ui/Form1.h"
#include "clipboard/ClipCapture.h"
#include "platform/qt/QtText.h"
#include "store/FavRecord.h"
#include "store/Visit.h"
#include "store/ui/FavEditOps.h"
#include "store/ui/LinksOps.h"

namespace {

ClipCapture Decide(AppState& state, const ClipboardSnapshot& clip) {
  return state.ClipMemo.Decide(
      clip, state.FavList.version(), state.settings.EnableNotifications,
      [](const std::string& text) { return IsWebAddress(text); },
      [&state](const std::string& path) { return FindFavByPath(state.FavList, path); });
}

// The same decision on the list as read again, past the memo, which holds
// this copy as captured already.
ClipCapture DecideAgain(AppState& state, const ClipboardSnapshot& clip) {
  return DecideCapture(
      clip, state.settings.EnableNotifications, [](const std::string& text) { return IsWebAddress(text); },
      [&state](const std::string& path) { return FindFavByPath(state.FavList, path); });
}

}  // namespace

void TimerClipTimer(TForm1& form) {
  AppState& state = form.state;
  const std::optional<ClipboardSnapshot> unchanged =
      state.ClipMemo.longTextStill(form.desktop.clipboard->copies());
  const ClipboardSnapshot clip =
      unchanged ? *unchanged : ReadClipboard(*form.desktop.clipboard, kCaptureMaxBytes);
  ClipCapture capture = Decide(state, clip);
  if (capture.addLink) {
    // Another program, such as a second Tagvane, may have stored the same
    // address since links.txt was last read.
    const std::uint64_t before = state.FavList.version();
    SyncWithDisk(form);
    if (state.FavList.version() != before) capture = DecideAgain(state, clip);
  }
  // While titles are fetched, the title bar counts them.
  if (capture.caption && !form.TitleFetch) form.PanelTop->setCaption(toQString(*capture.caption));
  if (!capture.addLink) return;
  // A save that fails has told the user; the line stays in FavList, so the
  // next tick shows it as existing instead of adding it again.
  if (AddLink(form, clip.text) && capture.notify)
    form.desktop.notifier->notify(std::string(), clip.text, kCaptureNoticeMs);
}
