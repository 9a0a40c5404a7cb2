#pragma once
// Reading the bookmark HTML files that browsers and bookmark services
// export (<!DOCTYPE NETSCAPE-Bookmark-file-1>), as they write them rather
// than as clean markup: unclosed <DT> and <p>, tags and attributes in any
// letter case, values in double, single or no quotes, character
// references, <DD> descriptions, <HR> separators, comments, a UTF-8
// byte-order mark, any line ends, and folders (<H3> then <DL>) nested to
// any depth.
//
// One pass over the bytes. Attribute values are looked at in place, so a
// megabyte ICON costs a search for its closing quote and no copy.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct HtmlBookmark {
  // HREF with character references decoded and the spaces around it
  // removed; empty when the link has none.
  std::string href;
  // The link text with character references decoded. Spaces at its ends
  // are dropped, and each run of white space that holds a line break is one
  // space (the file's own line breaks; a "&#10;" stays a line feed).
  std::string title;
  std::string tags;               // TAGS, decoded: comma-separated words
  std::string_view addDate;       // ADD_DATE as written, empty if none
  std::string_view lastModified;  // LAST_MODIFIED as written, empty if none
  // Names of the enclosing folders, outermost first, cleaned like the
  // title. The browsers' own roots are left out: folders marked
  // PERSONAL_TOOLBAR_FOLDER or UNFILED_BOOKMARKS_FOLDER, and at the top
  // level the toolbar, menu, other and mobile folders by their usual names.
  const std::vector<std::string>* folders = nullptr;
};

// Calls `onBookmark` for every <A> in document order. The record and the
// views in it are valid during the call only. Returns whether the text holds
// bookmark markup: the bookmark file's doctype (NETSCAPE-Bookmark-file) or a
// link with an HREF, whatever its address. Any text has some "<a" now and
// then (random bytes do, once every few kilobytes); these two it holds only
// when something wrote them.
bool ReadBookmarkHtml(std::string_view html, const std::function<void(const HtmlBookmark&)>& onBookmark);
