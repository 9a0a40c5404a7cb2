#pragma once
// The popular-tags panel: the words of all tags, counted and listed by use.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "store/LineList.h"

// A tag as counted: the first " - " removed, then the first ".dir", then
// every ", " turned into " ".
std::string CleanTagForCount(std::string_view tag);

// Words and their counts in order of first use, each entry standing for the
// panel line " word=count". Words are compared exactly, letter case
// included; the empty word counts like any other. An entry is named by its
// line's text up to the first "=", so a word holding "=" never finds its
// own entry again (it stays at 1 and is not listed), and a word that is its
// first part takes that entry over, counting from 0 (the rest of the line,
// "b=1" for " a=b=1", is no number). The index finds an entry by its name
// in one step, so counting stays linear however many words the tags hold.
struct TagTally {
  struct Entry {
    std::string word;
    int count = 0;
    bool named = true;  // the word holds no "=": its count reads back
  };
  std::vector<Entry> entries;
  std::unordered_map<std::string, size_t> index;  // name -> first entry of that name
};

// Adds one to the count of the entry named by the word, or appends it with
// count 1.
void AddTagCount(TagTally& tally, std::string_view word);

// Higher count first.
bool CompareTagCount(const TagTally::Entry& a, const TagTally::Entry& b);

// The panel's lines for every line of FavList (settings and translation
// lines included): a space, the word, "=", the count, for each word used
// more than once, most used first (ties in order of first use). A cleaned
// tag splits at every space, so two spaces in a row, or one at either end,
// make an empty word; an empty tag makes none.
std::vector<std::string> PopularTagLines(const LineList& FavList);

// The word of a panel line: the text before its first "=", leading spaces
// and control characters removed.
std::string PopularLineWord(std::string_view line);
