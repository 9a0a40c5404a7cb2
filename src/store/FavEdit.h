#pragma once
// How each bookmark change rewrites a line. Every rewritten line has exactly
// five fields: extra stored fields are dropped, DateA is kept and DateM is
// the time of the change.

#include <optional>
#include <string>
#include <string_view>

#include "store/LineList.h"

// A new line: path, tag, count "0", and `now` as both dates.
std::string NewFavLine(std::string_view path, std::string_view tag, std::string_view now);

enum class FavField { Path, Tag, Count };

// `line` with one field replaced by `text`, unchanged otherwise.
std::string WithFavField(std::string_view line, FavField field, std::string_view text, std::string_view now);

// `line` with its visit count raised by one. A count that is not a 32-bit
// decimal number counts as 0; the highest count stays where it is.
std::string WithVisitCounted(std::string_view line, std::string_view now);

// Lines whose tag begins with a hyphen (settings, translations) cannot be
// deleted.
bool IsProtectedTag(std::string_view tag);

// The folder or file path that adding `path` as a folder bookmark stores:
// one trailing "/" removed. Nothing when the result is a single byte or
// empty (so the root "/" is never added), or when FavList already holds the
// path in any letter case.
std::optional<std::string> PathToAdd(const LineList& FavList, std::string_view path);
