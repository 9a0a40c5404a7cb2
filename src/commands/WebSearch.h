#pragma once
// Internet search with the four configurable search engines (F1..F4 on the
// search box, Alt+1..Alt+4 on the clipboard).

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "store/LineList.h"

// `text` as a URL query component: every byte except the unreserved
// A-Z a-z 0-9 - . _ ~ becomes %XX (upper-case hex), so "C++" and
// "Tom & Jerry" reach the search engine as typed instead of "+" turning into
// a space and "&" ending the query.
std::string EncodeQueryComponent(std::string_view text);

// The template with its first "%s" (exact case) replaced by the encoded
// subject; later ones, and a template without "%s", stay as they are.
std::string FillSearchTemplate(std::string_view searchTemplate, std::string_view subject);

// The address search engine `engine` (1..4) opens for `subject`. The
// template is the value of the setting "-settings-Search-F<n>"
// (SettingValue: of several such lines, the one every setting takes),
// looked up in FavList now, not at start-up; empty without such a line.
// Nothing to open (nullopt) when the result is not a web address: no
// settings line, or a template that is not an address. `isWebAddress` is the
// bookmark store's web-address test.
std::optional<std::string> WebSearchAddress(const LineList& FavList, int engine, std::string_view subject,
                                            const std::function<bool(const std::string&)>& isWebAddress);
