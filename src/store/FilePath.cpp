/*
 * Cuts paths by looking at their text alone; the disk is never asked, and "." or ".." parts are
 * not resolved. The functions returning a view point into the caller's text, which must outlive
 * the result.
 */
#include "store/FilePath.h"

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) { return std::string(NamePart(path)); }

std::string_view FolderPart(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}

std::string_view NamePart(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view ParentOf(std::string_view path) {
  const size_t slash = path.rfind('/');
  // Unlike FolderOf, which answers "." here, this gives an empty view.
  if (slash == std::string_view::npos) return {};
  return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

// Without the trim, "/a/b/" would be cut after its own last slash and come back unchanged.
std::string_view ParentFolderOf(std::string_view folder) { return FolderPart(TrimTrailingSlashes(folder)); }

std::string_view ExtensionPart(std::string_view path) {
  // Searching the name alone keeps a dot in a folder from counting: "/a.b/c" has no extension.
  const std::string_view name = NamePart(path);
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {};
  return name.substr(dot);
}

std::string WithTrailingSlash(std::string_view folder) {
  std::string text(folder);
  if (text.empty() || text.back() != '/') text.push_back('/');
  return text;
}

std::string_view WithoutTrailingSlash(std::string_view path) {
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  return path;
}

// Stopping at one byte keeps the root: "//" gives "/".
std::string_view TrimTrailingSlashes(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  return path;
}
