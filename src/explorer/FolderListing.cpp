#include "explorer/FolderListing.h"

#include <sys/stat.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>

#include "app/JobRunner.h"
#include "explorer/FileInfo.h"
#include "explorer/FileOrder.h"
#include "store/TextCase.h"
#include "view/TextCompare.h"

namespace {

constexpr std::int64_t kProgressEvery = 4096;

FileSystem& FilesOf(const ListingContext& context) {
  return context.files != nullptr ? *context.files : RealFileSystem();
}

// Calls `take(name, stat)` for every entry of `base` (which ends in "/")
// that passes `wanted(name)` and whose information can be read, links
// followed, "." and ".." excluded. The errno of a folder that could not be
// opened or read to its end, else 0 (also when stopped).
template <typename Wanted, typename Take>
int ForEachEntry(FileSystem& fs, const std::string& base, const std::stop_token& stop, Wanted wanted,
                 Take take) {
  int error = 0;
  const std::unique_ptr<FolderReader> reader = fs.openFolder(base, error);
  if (!reader) return error;
  while (const char* name = reader->next()) {
    if (stop.stop_requested()) return 0;
    if (!wanted(name)) continue;
    struct stat st;
    if (reader->statEntry(name, st) != 0) continue;
    take(std::string_view(name), st);
  }
  return reader->error();
}

std::string Caption(std::int64_t items, std::int64_t elapsedMs, const char* what) {
  return "   " + std::to_string(items) + " items   /   " + std::to_string(elapsedMs) + " ms to " + what +
         "   ";
}

// One thread of a file search: it reads the folders from `next` on, one
// after another, and hands each folder's rows over. Shared with the search,
// which leaves it behind when a folder stops answering.
struct SearchReader {
  explicit SearchReader(size_t first) : next(first), heardMs(NowMs()) {}

  static std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }

  void run(const std::vector<std::string>& folders, const std::string& needle, FileSystem& fs) {
    for (;;) {
      size_t i = 0;
      {
        std::lock_guard guard(mutex);
        if (abandoned) return;
        if (next >= folders.size()) {
          finished = true;
          changed.notify_all();
          return;
        }
        i = next;
      }
      heardMs = NowMs();
      FileLines rows;
      // A path that is no folder cannot be opened as one: no stat first.
      if (!folders[i].empty()) {
        const std::string base = WithTrailingSlash(folders[i]);
        // Only the names that match are looked up: one stat per result,
        // not per entry.
        ForEachEntry(
            fs, base, stop.get_token(),
            [&](const char* name) {
              heardMs = NowMs();
              return ContainsNoCase(ToUpperUtf8(name), needle);
            },
            [&](std::string_view name, const struct stat& entry) {
              if (S_ISDIR(entry.st_mode))
                rows.push_back(FolderLine(base, name, entry.st_mtim.tv_sec));
              else
                rows.push_back(FileLine(base, name, entry.st_size, entry.st_mtim.tv_sec));
            });
      }
      std::lock_guard guard(mutex);
      if (abandoned) return;
      ready.push_back(std::move(rows));
      next = i + 1;
      changed.notify_all();
    }
  }

  std::mutex mutex;
  std::condition_variable changed;
  size_t next;                        // the folder being read; guarded by mutex
  std::deque<FileLines> ready;        // rows of folders read whole, in order; guarded by mutex
  bool finished = false;              // guarded by mutex
  bool abandoned = false;             // guarded by mutex
  std::atomic<std::int64_t> heardMs;  // when the reader last got an entry or began a folder
  std::stop_source stop;
};

}  // namespace

FolderListing ReadFolder(std::string_view folder, std::string_view selectPath, const ListLimits& limits,
                         const ListingContext& context) {
  FolderListing listing;
  const std::string base = WithTrailingSlash(folder);
  FileLines folders;
  FileLines files;
  std::int64_t count = 0;
  listing.Error = ForEachEntry(
      FilesOf(context), base, context.stop, [](const char*) { return true; },
      [&](std::string_view name, const struct stat& st) {
        if (S_ISDIR(st.st_mode))
          folders.push_back(FolderLine(base, name, st.st_mtim.tv_sec));
        else
          files.push_back(FileLine(base, name, st.st_size, st.st_mtim.tv_sec));
        if (++count % kProgressEvery == 0 && context.progress) context.progress(count);
      });
  if (context.stop.stop_requested()) {
    listing.Cancelled = true;
    return listing;
  }
  if (static_cast<std::int64_t>(folders.size()) < limits.SortFoldersBelow)
    SortFileLines(folders, FileOrder::Name);
  if (static_cast<std::int64_t>(files.size()) < limits.SortFilesBelow) SortFileLines(files, FileOrder::Name);

  listing.Lines = std::move(folders);
  listing.Lines.reserve(listing.Lines.size() + files.size());
  for (std::string& line : files) listing.Lines.push_back(std::move(line));

  if (!selectPath.empty()) {
    const int row = FindFileRow(listing.Lines, selectPath);
    if (row >= 0) listing.SelectRow = row;
  }
  struct stat st;
  listing.FolderExists = ::stat(base.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  if (listing.FolderExists) listing.RealFolder = RealPathOf(base);
  listing.EmptyFolder = std::string(WithoutTrailingSlash(folder));
  return listing;
}

SubfolderListing ListSubfolders(std::string_view folder, const ListingContext& context, bool withFiles) {
  SubfolderListing listing;
  const std::string base = WithTrailingSlash(folder);
  // As the explorer's rows, so that they sort as the explorer sorts them.
  FileLines folders;
  FileLines files;
  listing.Error = ForEachEntry(
      FilesOf(context), base, context.stop, [](const char*) { return true; },
      [&](std::string_view name, const struct stat& st) {
        if (S_ISDIR(st.st_mode))
          folders.push_back(FolderLine(base, name, 0));
        else if (withFiles)
          files.push_back(FileLine(base, name, 0, 0));
      });
  if (context.stop.stop_requested()) {
    listing.Cancelled = true;
    return listing;
  }
  SortFileLines(folders, FileOrder::Name);
  SortFileLines(files, FileOrder::Name);
  listing.Names.reserve(folders.size() + files.size());
  for (const FileLines* rows : {&folders, &files})
    for (const std::string& row : *rows) listing.Names.emplace_back(NamePart(SplitFileLine(row).Path));
  listing.Folders = folders.size();
  return listing;
}

std::string ListFolderCaption(std::int64_t items, std::int64_t elapsedMs, int error) {
  if (error == 0) return Caption(items, elapsedMs, "load");
  return "   " + std::to_string(items) + " items   /   cannot be read: " + std::strerror(error) + "   ";
}

std::string ReadingCaption(std::string_view folder, std::int64_t items) {
  std::string_view name = NamePart(WithoutTrailingSlash(folder));
  if (name.empty()) name = "/";
  std::string text = "   Reading " + std::string(name) + " …   ";
  if (items > 0) text += "/   " + std::to_string(items) + " items   ";
  return text;
}

std::string SearchingCaption(std::int64_t found) {
  std::string text = "   Searching …   ";
  if (found > 0) text += "/   " + std::to_string(found) + " found   ";
  return text;
}

bool FindFilesApplies(int favCount) { return favCount > 10; }

FileLines FindFiles(const std::vector<std::string>& folders, std::string_view searchText,
                    const ListingContext& context) {
  FileLines lines;
  const std::string needle = ToUpperUtf8(searchText);
  if (needle.empty() || context.stop.stop_requested()) return lines;
  const auto shared = std::make_shared<const std::vector<std::string>>(folders);
  FileSystem& fs = FilesOf(context);
  size_t from = 0;
  while (from < folders.size()) {
    auto reader = std::make_shared<SearchReader>(from);
    // Nobody joins the reader: when it is done, it touches nothing but what
    // it shares; when a folder never answers, it is left where it hangs.
    RunDetached([reader, shared, needle, &fs] { reader->run(*shared, needle, fs); });
    std::unique_lock lock(reader->mutex);
    for (;;) {
      // Each folder's rows, in order, as the reader hands them over.
      while (!reader->ready.empty()) {
        for (std::string& line : reader->ready.front()) lines.push_back(std::move(line));
        reader->ready.pop_front();
        if (context.progress) context.progress(static_cast<std::int64_t>(lines.size()));
      }
      if (reader->finished || context.stop.stop_requested() ||
          SearchReader::NowMs() - reader->heardMs.load() > context.patience.count())
        break;
      reader->changed.wait_for(lock, std::chrono::milliseconds(50));
    }
    if (reader->finished) break;
    // Stopped, or the folder being read does not answer: the reader is left
    // to end by itself, whenever its call returns.
    reader->abandoned = true;
    reader->stop.request_stop();
    from = reader->next + 1;
    lock.unlock();
    if (context.stop.stop_requested()) break;
    if (context.progress) context.progress(static_cast<std::int64_t>(lines.size()));
  }
  return lines;
}

std::string FindFilesCaption(std::int64_t items, std::int64_t elapsedMs) {
  return Caption(items, elapsedMs, "find");
}
