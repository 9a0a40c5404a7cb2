#pragma once
// Clipboard capture on the window.

class TForm1;

// One tick of TimerClip: a copied web address that is not yet a bookmark is
// added with the tag "tag1" (and announced when EnableNotifications is
// "yes"); otherwise the title bar says what the clipboard holds.
void TimerClipTimer(TForm1& form);
