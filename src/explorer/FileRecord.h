#pragma once
// One explorer entry as a FileList line: Path?Size?Time.
//
// Path is the listed folder with one trailing "/" and the entry's name; Size
// is a file's byte count in decimal, "-1" for a folder; Time is the
// modification time in whole seconds since 1970 UTC. Size and Time never
// hold a "?", so a line is split from its right end: a file named
// "what?.txt" stays one name, and every operation acts on that very file.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/FilePath.h"

// The explorer's rows, folders first after a listing. Lines are identified
// by their whole text.
using FileLines = std::vector<std::string>;

struct FilesRecord {
  std::string Path;
  std::string Size;  // "-1" for a folder
  std::string Time;
};

// The three fields as views into `line`. A line with fewer than two "?"
// (never written by the explorer) splits at the "?" it has: Path first, then
// Size; missing fields are empty.
struct FileFields {
  std::string_view Path;
  std::string_view Size;
  std::string_view Time;
};
FileFields SplitFileLine(std::string_view line);

// Row i of the list; three empty fields when i is outside it.
FilesRecord GetFileRec(const FileLines& FileList, int i);

// First row whose Path equals `explorerPath` byte for byte, -1 if none.
int FindFileRow(const FileLines& FileList, std::string_view explorerPath);

// The lines a listing writes. `base` ends in "/".
std::string FileLine(std::string_view base, std::string_view name, std::int64_t size, std::int64_t time);
std::string FolderLine(std::string_view base, std::string_view name, std::int64_t time);

inline bool IsFolderSize(std::string_view size) { return size == "-1"; }

// A Size or Time field as a number: optional sign and decimal digits, 64-bit;
// anything else (empty, other characters, out of range) reads as 0.
std::int64_t ReadFileNumber(std::string_view text);
