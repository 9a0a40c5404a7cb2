#pragma once
// Opening a bookmark: what counts as a web address, the address rewrites,
// and what a local path names.

#include <string>
#include <string_view>

// True when the text holds no caret and begins, after full Unicode
// upper-casing, with "HTTP://", "HTTPS://" or "FTP://". A scheme with
// nothing after it is still an address.
bool IsWebAddress(std::string_view text);

// One configured rewrite; it acts only when both texts are non-empty.
struct Redirect {
  std::string_view from;
  std::string_view to;
};

// Every occurrence of `from`, in any letter case, replaced by `to`: first
// pair one, then pair two on the result. Text without a match comes back
// byte for byte.
std::string ApplyRedirects(std::string_view text, Redirect first, Redirect second);

enum class PathKind { None, Folder, File };

// What `path` names on disk, symbolic links followed; an empty path names
// nothing.
PathKind LocalPathKind(const std::string& path);
