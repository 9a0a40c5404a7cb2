#pragma once
// Opening a bookmark on the desktop.

#include <string>

class TForm1;

// Hands a web address to the browser and an existing local folder or file
// to its default application, after the configured redirects, then counts
// a visit on the bookmark opened: the selected one when its path is
// `path`, else the last whose path is `path` in any letter case. A path
// that is no bookmark (a file opened from the explorer, a link just
// deleted) counts nowhere. Texts shorter than two bytes, and texts that are
// neither an address nor an existing path, are ignored without a message.
// Whether a local path exists is looked at in the background: it opens and
// counts a moment later.
void OpenFav(TForm1& form, const std::string& path);
