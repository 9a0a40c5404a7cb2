/*
 * Sorts a path size into Enter's three actions; an empty file, size 0, still opens as a document.
 */
#include "commands/ExplorerKeys.h"

ExplorerEnter ExplorerEnterFor(std::int64_t pathSize) {
  if (pathSize == -1) return ExplorerEnter::OpenFolder;
  if (pathSize >= 0) return ExplorerEnter::OpenDocument;
  return ExplorerEnter::OpenSelectedFav;
}
