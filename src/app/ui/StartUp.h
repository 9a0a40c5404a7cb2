#pragma once

#include <string>

class TForm1;

// Begins reading links.txt in `programDir`, and sorting it in the order the
// window starts in, on a thread of their own: called before the window is
// built, so that the start sequence finds both done (store/LinksReadAhead.h).
void ReadLinksAhead(const std::string& programDir);

// The start sequence, run once by the first tick of TimerStart.
void RunStartSequence(TForm1& form);
