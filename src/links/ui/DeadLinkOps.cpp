/*
 * Matches the dead-link file's addresses against FavList and narrows the lines by the search text.
 */
#include "links/ui/DeadLinkOps.h"

#include <sys/stat.h>

#include <vector>

#include "app/ui/Form1.h"
#include "links/DeadLinks.h"
#include "view/LineSearch.h"

DeadLinkView DeadLinkLines(const TForm1& form, const std::string& text) {
  DeadLinkView view;
  const std::string path = DeadLinksPathFor(form.state.Links.path());
  std::vector<DeadLink> links;
  std::string error;
  if (!ReadDeadLinks(path, links, error)) {
    view.notice = error;
    return view;
  }
  struct stat status {};
  // No links and no file means no check yet; a file without links gives an empty view and no
  // notice.
  if (links.empty() && ::stat(path.c_str(), &status) != 0) {
    view.notice = "No link check yet: tagvane --check finds the dead links";
    return view;
  }
  view.lines = DeadLines(form.state.FavList, DeadAddresses(links));
  if (!text.empty()) view.lines = FilterLines(view.lines, text);
  return view;
}
