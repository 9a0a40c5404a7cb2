#pragma once
// The pieces of a path, "/" being the only separator: every folder, name and
// extension the program takes from a path is cut here.

#include <string>
#include <string_view>

// Up to the last "/": "." when there is none, "/" for a file in the root.
std::string FolderOf(const std::string& path);
// After the last "/"; the whole path when there is none.
std::string NameOf(const std::string& path);

// Up to and including the last "/"; empty when there is none.
std::string_view FolderPart(std::string_view path);
// After the last "/"; the whole path when there is none.
std::string_view NamePart(std::string_view path);
// The folder holding `path`, without its trailing "/" except for the root:
// "/a/b" gives "/a", "/a" gives "/", "/" gives "/"; empty when there is no "/".
std::string_view ParentOf(std::string_view path);
// The folder above the folder `folder`, with a trailing "/": "/a/b/" and
// "/a/b" give "/a/", "/a" gives "/", the root its own; empty when there is
// no "/" but trailing ones.
std::string_view ParentFolderOf(std::string_view folder);

// The extension of the last part of `path`, from its last "." on (".JPG" of
// "/p/cat.JPG"); empty when that part has no "." or begins with its only one
// (".bashrc").
std::string_view ExtensionPart(std::string_view path);

// `folder` with one trailing "/" ensured ("" gives "/", the root): the
// folder to put a name after.
std::string WithTrailingSlash(std::string_view folder);
// Every trailing "/" removed ("/" gives "", the root as ExplorerFolder writes it).
std::string_view WithoutTrailingSlash(std::string_view path);
// Trailing "/" removed but the root's own: "/a//" gives "/a", "/" stays "/".
std::string_view TrimTrailingSlashes(std::string_view path);
