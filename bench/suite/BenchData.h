#pragma once
// The data every run of the suite measures on, made the same way each time
// from fixed seeds, in a scratch folder that is never committed. What exists
// and is complete already is kept, so a second run starts at once.

#include <cstdint>
#include <string>
#include <vector>

struct BenchData {
  std::string folder;     // the scratch folder, with a trailing "/"
  std::string links100k;  // links.txt of 100,000 lines
  std::string links1m;    // links.txt of 1,000,000 lines
  std::string files10k;   // a folder of 10,000 files
  std::string files100k;  // a folder of 100,000 files
  std::string big;        // a file of 1 GiB
  std::string photo;      // a 6000 x 4000 JPEG
  std::string photoTurned;  // the same pixels tagged to be turned a quarter clockwise, as phones store portraits
  std::string language;   // language.txt of the repository
  std::string starter;    // the repository's links.txt (settings and a few bookmarks)
};

// The lines of a links.txt shaped like a real one: 100 to 150 bytes a line,
// mostly web addresses with tags, counts and dates, some folder and file
// bookmarks and notes, one line in ten with words such as café, Müller or
// 日本. The settings lines of `starter` come first.
std::vector<std::string> BookmarkLines(int count, const std::vector<std::string>& starter);

// Makes (or finds) everything under `folder`. `sourceDir` is the
// repository, for its language.txt and starter links.txt.
BenchData PrepareBenchData(const std::string& folder, const std::string& sourceDir);

// A path that BookmarkLines(count) holds as a web address, for the clipboard.
std::string SomeBookmarkedAddress(const std::string& linksFile);

// Size of a file in bytes, -1 when it does not exist.
std::int64_t FileBytes(const std::string& path);
