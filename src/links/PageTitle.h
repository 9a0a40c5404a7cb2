#pragma once
// A web page's title, read from the first bytes of the page.
//
// Only the start of a page is ever read: up to the end of its title element
// or kTitleReadLimit bytes, whichever comes first. A title that ends later
// is no title. The text is decoded by the charset the page declares (a
// byte-order mark first, then the HTTP header, then <meta charset> or its
// http-equiv form), references resolved, and made into one line of at most
// kTitleMaxBytes bytes that a tag can hold.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

inline constexpr std::size_t kTitleReadLimit = 256 * 1024;
// Bytes of UTF-8 a title keeps: enough for a headline and its site's name.
inline constexpr std::size_t kTitleMaxBytes = 150;

// Where the first "</title" (any letter case) begins at or after `from`;
// npos when there is none. Reading a page may stop once it is there.
std::size_t FindTitleEnd(std::string_view head, std::size_t from = 0);

// Whether a Content-Type header names a page that can have a title: HTML or
// XHTML, or no type at all.
bool IsHtmlContentType(std::string_view contentType);

// The charset parameter of a Content-Type header, lower-case and unquoted;
// empty when there is none.
std::string CharsetOfContentType(std::string_view contentType);

// The charset a page declares in its markup, lower-case: the first
// <meta charset="..."> or <meta http-equiv="Content-Type" content="...;
// charset=...">; empty when none.
std::string DeclaredCharset(std::string_view head);

// The bytes between the first <title ...> (outside comments) and the next
// </title>; nothing when the page has no complete title element in `head`.
std::optional<std::string_view> TitleElementText(std::string_view head);

// `bytes` in `charset` as UTF-8. Labels are read as browsers read them:
// "iso-8859-1", "latin1" and "us-ascii" mean Windows-1252. Without a label,
// or with one no decoder knows, the bytes are UTF-8 when they are valid
// UTF-8 and Windows-1252 otherwise. Bytes the charset cannot map become
// U+FFFD.
std::string DecodeText(std::string_view bytes, std::string_view charset);

// A title as a tag can hold it: character references resolved; every run of
// white space (Unicode spaces, tabs, line breaks), carets and control
// characters made one space; no space at either end; cut to at most
// kTitleMaxBytes bytes at the end of a character as the reader sees one (a
// letter with its accents stays whole).
std::string CleanTitle(std::string_view utf8);

// The page's title from its first bytes and its Content-Type header, clean
// as above; empty when it has none.
std::string PageTitleOf(std::string_view head, std::string_view contentType);
