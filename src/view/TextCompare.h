#pragma once
// The text order of every sort and the case-insensitive substring test.

#include <string>
#include <string_view>

// Byte by byte; a..z fold to A..Z, no other byte folds, so non-ASCII text
// compares by its raw UTF-8 bytes, unsigned. A shorter prefix sorts first.
int CompareTextAscii(std::string_view a, std::string_view b);

// The key whose plain byte order (std::string comparison) is the order of
// CompareTextAscii: the text with a..z upper-cased.
std::string AsciiSortKey(std::string_view text);
// The same key appended to `key`, for keys built from several fields.
void AppendAsciiSortKey(std::string& key, std::string_view text);

// Whether `haystackUpper` contains `needleUpper`; both already upper-cased
// with ToUpperUtf8. An empty needle is contained in nothing.
bool ContainsNoCase(std::string_view haystackUpper, std::string_view needleUpper);
