#pragma once
// The three orders of the explorer's rows.

#include <string_view>

#include "explorer/FileRecord.h"

// Whole lines byte by byte, a..z folded to A..Z, a shorter prefix first.
// The name is followed by "?" (63), so "abc.txt" (46) sorts before "abc".
int CompareByName(std::string_view a, std::string_view b);
// Size read as a number (0 when it is none), larger first; folders carry -1
// and follow every file.
int CompareBySize(std::string_view a, std::string_view b);
// Time read the same way, newer first; folders and files mix.
int CompareByTime(std::string_view a, std::string_view b);

enum class FileOrder { Name, Size, Time };

// Sorts the lines by `order`. Each line's key is made once, so a folder of
// 100,000 files is split 100,000 times, not once per comparison. Rows of
// equal size or time keep their previous (name) order.
void SortFileLines(FileLines& lines, FileOrder order);
