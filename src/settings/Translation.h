#pragma once
// Interface texts by key, from language.txt ("key=text" lines).

#include <string>
#include <string_view>
#include <vector>

using LangLines = std::vector<std::string>;

// Replaces `LangList` by the lines of the file when it is a regular file and
// returns true; leaves it alone and returns false otherwise.
bool LoadLanguageFile(const std::string& path, LangLines& LangList);

// The text after the first "=" of the first line whose part before it equals
// `key` ignoring case; empty when none does.
std::string Translate(const LangLines& LangList, std::string_view key);
