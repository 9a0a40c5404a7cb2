#pragma once
// links.txt read ahead of need: the window reads the file, and sorts it in
// the order it first shows, while the window is being built, rather than
// after. The start sequence takes both as one value (LinksDocument::read).

#include <functional>
#include <future>
#include <optional>
#include <string>

#include "store/LinksDocument.h"
#include "store/LinksFile.h"

// The file as read ahead, and its lines in the order of `sorted->key`.
struct LinksAhead {
  std::string path;
  LinksReadResult read;
  std::optional<SortedLines> sorted;  // of read.lines; none when unsorted
};

class LinksReadAhead {
 public:
  // Gives the order of the lines by the key asked for; none for a key that
  // sorts nothing.
  using Sort = std::function<std::optional<LineIds>(const LineList&)>;

  // Nothing read ahead: take() gives nothing.
  LinksReadAhead() = default;
  // Begins ReadLinksFile(path) as work nobody joins (RunDetached), with the
  // forms the window's searches compare, then sorts what it read by `key`
  // there. Should no thread be had, nothing is begun.
  LinksReadAhead(std::string path, std::string key, Sort sort);

  // Waits for the work begun, and gives what it made, once; nothing when
  // nothing was begun or it failed.
  std::optional<LinksAhead> take();

 private:
  std::future<LinksAhead> made_;
};
