#pragma once
// Which bookmarks the title fetch and the link check work on, and the tag a
// title gives.

#include <span>
#include <string>
#include <string_view>
#include <vector>

// Whether a request may be sent to `path`: "http://" or "https://" in any
// ASCII letter case, followed by something.
bool IsHttpAddress(std::string_view path);

// A bookmark waiting for its title: an http or https address whose tag is
// "tag1" (captured from the clipboard) or empty.
bool WantsTitle(std::string_view line);

// The tag a title gives: "tag1 " and the title, so that a search for "tag1"
// still finds what was captured, and no tag made from a page begins with
// "-" or "." as settings lines and folder bookmarks do.
std::string TitleTag(std::string_view title);

// A bookmark the link check looks at: a web address (http, https or ftp),
// on any line but settings and translation lines (tags beginning with "-").
bool IsCheckedBookmark(std::string_view line);

// The distinct addresses of the lines that `wanted` accepts, in the order
// first met, and for each the lines that hold it.
struct AddressPlan {
  std::vector<std::string> addresses;
  std::vector<std::vector<std::string>> lines;  // by address
  int lineCount = 0;
};
AddressPlan PlanTitles(std::span<const std::string_view> lines);

// The check's addresses: distinct, in file order; those without http or
// https (ftp) are counted, not checked.
struct CheckPlan {
  std::vector<std::string> addresses;
  int notHttp = 0;
};
CheckPlan PlanCheck(std::span<const std::string_view> lines);
