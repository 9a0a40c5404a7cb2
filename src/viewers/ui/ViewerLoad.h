#pragma once
// What a viewer shows is opened and decoded off the window's thread: a pipe
// named like a picture, a huge or slow picture or a file on a slow disk
// never makes the window wait. One load at a time: a new one (the next
// picture) or closing the viewer drops the one running, whose result is
// then never shown.

#include <functional>
#include <stop_token>

class TForm1;

// Runs on the worker: touches no widget and no window state, returns what
// to do with its result on the window's thread, and should end soon once
// `stop` is requested.
using ViewerWork = std::function<std::function<void()>(std::stop_token stop)>;

void LoadForViewer(TForm1& form, ViewerWork work);

// Whether a load is under way (its result not yet shown).
bool ViewerLoading(const TForm1& form);
