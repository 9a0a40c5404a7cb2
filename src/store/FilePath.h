#pragma once
// The folder and the name of a file's path, as the files beside links.txt
// (temporary files, backups, locks, recovery files) are placed and named.

#include <string>

// Up to the last "/": "." when there is none, "/" for a file in the root.
std::string FolderOf(const std::string& path);
// After the last "/"; the whole path when there is none.
std::string NameOf(const std::string& path);
