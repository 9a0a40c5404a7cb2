/*
 * Turns the tags of a list into counted words and those into sorted panel lines. PopularTagLines
 * cleans each tag, splits it at spaces and feeds the words to one TagTally. Its index refers to
 * entries by position, so they are sorted only once counting is over.
 */
#include "view/PopularTags.h"

#include <algorithm>

#include "store/FavRecord.h"
#include "view/ViewBuild.h"

namespace {

void RemoveFirst(std::string& text, std::string_view part) {
  const size_t at = text.find(part);
  if (at != std::string::npos) text.erase(at, part.size());
}

}  // namespace

std::string CleanTagForCount(std::string_view tag) {
  std::string cleaned(tag);
  // The order matters: taking out " - " can form a ".dir" that then goes too, as "a.d - ir"
  // becomes "a.dir" and then "a".
  RemoveFirst(cleaned, " - ");
  RemoveFirst(cleaned, ".dir");
  std::string result;
  result.reserve(cleaned.size());
  for (size_t i = 0; i < cleaned.size(); ++i) {
    result += cleaned[i];
    if (cleaned[i] == ',' && i + 1 < cleaned.size() && cleaned[i + 1] == ' ') {
      result.back() = ' ';
      ++i;
    }
  }
  return result;
}

void AddTagCount(TagTally& tally, std::string_view word) {
  const size_t equals = word.find('=');
  if (equals != std::string_view::npos) {
    // A name already in the index keeps pointing at its first entry.
    tally.index.try_emplace(std::string(word.substr(0, equals)), tally.entries.size());
    tally.entries.push_back({std::string(word), 1, false});
    return;
  }
  const auto [found, added] = tally.index.try_emplace(std::string(word), tally.entries.size());
  if (added) {
    tally.entries.push_back({std::string(word), 1, true});
    return;
  }
  TagTally::Entry& entry = tally.entries[found->second];
  // After "a=b", a plain "a" takes over that entry with count 1, and the next "a" makes it 2.
  entry.count = (entry.named ? entry.count : 0) + 1;
  if (!entry.named) entry.word = word;
  entry.named = true;
}

bool CompareTagCount(const TagTally::Entry& a, const TagTally::Entry& b) { return a.count > b.count; }

std::vector<std::string> PopularTagLines(const LineList& FavList) {
  TagTally tally;
  for (int i = 0; i < FavList.count(); ++i) {
    const std::string tag = CleanTagForCount(SplitFavFields(FavList[i])[1]);
    if (tag.empty()) continue;
    size_t start = 0;
    for (;;) {
      const size_t space = tag.find(' ', start);
      // At the last word `space` is npos, and substr cuts the overlong length to what is left.
      AddTagCount(tally, std::string_view(tag).substr(start, space - start));
      if (space == std::string::npos) break;
      start = space + 1;
    }
  }
  std::vector<TagTally::Entry>& entries = tally.entries;
  std::stable_sort(entries.begin(), entries.end(), CompareTagCount);
  std::vector<std::string> lines;
  for (const TagTally::Entry& entry : entries) {
    // Sorted highest first, so no later entry reaches 2.
    if (entry.count <= 1) break;
    lines.push_back(" " + entry.word + "=" + std::to_string(entry.count));
  }
  return lines;
}

std::string PopularLineWord(std::string_view line) {
  const size_t equals = line.find('=');
  return TrimLeadingControl(line.substr(0, equals));
}
