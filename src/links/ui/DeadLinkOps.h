#pragma once
// The window's "-dead" view: the bookmarks the last `tagvane --check` found
// dead, so that they can be opened, edited or deleted with the usual keys.

#include <string>

#include "store/LineList.h"

class TForm1;

struct DeadLinkView {
  LineList lines;      // FavList's lines whose address the dead-link file lists, in FavList order
  std::string notice;  // for the user when there is nothing to show for a reason
};

// The lines that hold `text` (ignoring case; every one when it is empty)
// among those whose Path the dead-link file beside links.txt lists. The
// file is read afresh each time: a check may have run since.
DeadLinkView DeadLinkLines(const TForm1& form, const std::string& text);
