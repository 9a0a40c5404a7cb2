#pragma once

#include <string>

#include "store/LinksReadAhead.h"

class TForm1;

// Begins reading links.txt in `programDir`, and sorting it in the order the
// window starts in, in the background: called before the window is built,
// and handed to it as TForm1::linksAhead, so that the start sequence finds
// both done.
LinksReadAhead ReadLinksAhead(const std::string& programDir);

// The start sequence, run once by the first tick of TimerStart.
void RunStartSequence(TForm1& form);
