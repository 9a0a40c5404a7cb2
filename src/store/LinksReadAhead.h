#pragma once
// Reading links.txt ahead of need: the window reads the file while it is
// being built, rather than after.

#include <functional>
#include <string>

#include "store/LineList.h"

// Begins ReadLinksFile(path) on a thread of its own, then calls `then`
// there with the lines read (when the file could be read), for work that
// may be done ahead on them too. The next ReadLinksFile waits for that
// thread; when it is of the same path and limit and the file on disk is
// still the version read, it returns that result rather than reading the
// file again.
void ReadLinksFileAhead(const std::string& path, std::function<void(const LineList&)> then = {});
