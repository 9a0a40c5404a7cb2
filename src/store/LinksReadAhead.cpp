/*
 * The constructor begins a detached job that reads and sorts the file, and a future carries the
 * result to take().
 */
#include "store/LinksReadAhead.h"

#include <memory>
#include <utility>

#include "app/JobRunner.h"

LinksReadAhead::LinksReadAhead(std::string path, std::string key, Sort sort) {
  // Shared so that the lambda holding it can be copied; a packaged_task itself cannot be.
  auto work = std::make_shared<std::packaged_task<LinksAhead()>>(
      [path = std::move(path), key = std::move(key), sort = std::move(sort)] {
        LinksAhead ahead;
        ahead.path = path;
        ahead.read = ReadLinksFile(path, LinksSizeLimit(), SearchForms::Kept);
        if (sort && ahead.read.status == LinksReadResult::Status::Loaded) {
          // Work done ahead only saves doing it later: should it fail, it
          // is done again then.
          try {
            if (std::optional<LineIds> ids = sort(ahead.read.lines))
              ahead.sorted = SortedLines{ahead.read.lines.version(), key, std::move(*ids)};
          } catch (...) {
          }
        }
        return ahead;
      });
  std::future<LinksAhead> made = work->get_future();
  try {
    RunDetached([work] { (*work)(); });
  } catch (...) {
    return;
  }
  // Set only once the job has started: after a failed start made_ stays invalid and take() returns
  // at once.
  made_ = std::move(made);
}

std::optional<LinksAhead> LinksReadAhead::take() {
  if (!made_.valid()) return std::nullopt;
  try {
    // Rethrows what the read threw; either way made_ is invalid afterwards, so a second call gives
    // nothing.
    return made_.get();
  } catch (...) {
    return std::nullopt;
  }
}
