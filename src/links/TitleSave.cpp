#include "links/TitleSave.h"

#include <algorithm>

#include "links/LinkTargets.h"
#include "store/FavEdit.h"
#include "store/FavRecord.h"
#include "store/LinksFile.h"
#include "store/LinksFileLock.h"
#include "store/LinksHistory.h"
#include "store/LinksSave.h"
#include "transfer/Backups.h"
#include "transfer/DateText.h"

namespace {
// As the import: more saves by others in a row than this means something
// rewrites the file without pause.
constexpr int kSaveAttempts = 5;
}  // namespace

int ApplyTitles(std::vector<std::string_view>& lines, const TitleMap& titles, std::string_view nowText,
                std::deque<std::string>& made, std::vector<LineEdit>* edits) {
  int changed = 0;
  std::string address;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string_view& line = lines[i];
    if (!WantsTitle(line)) continue;
    address.assign(SplitFavFields(line)[0]);
    const auto title = titles.find(address);
    if (title == titles.end() || title->second.empty()) continue;
    const std::string_view before = line;
    line = made.emplace_back(WithFavField(line, FavField::Tag, TitleTag(title->second), nowText));
    if (edits) edits->push_back({std::string(before), std::string(line), static_cast<int>(i), -1});
    ++changed;
  }
  return changed;
}

TitleSaveResult SaveTitles(const std::string& linksPath, const TitleMap& titles, std::time_t now,
                           FileCalls* calls, std::size_t mostBytes) {
  TitleSaveResult result;
  const std::string nowText = DateTextOf(now);
  ReplacedFileBackup backup(linksPath, now);
  for (int attempt = 1;; ++attempt) {
    // Held from reading to writing: an import or the window's save waits.
    const LinksFileLock lock = LinksFileLock::Take(linksPath, kCommandLockWaitMs);
    if (lock.timedOut()) {
      result.error = linksPath + " is being saved by another program that has not finished";
      return result;
    }
    const LinksBytes read = ReadLinksBytes(linksPath);
    if (read.status != LinksReadResult::Status::Loaded) {
      result.error = read.status == LinksReadResult::Status::Missing ? linksPath + " is gone" : read.error;
      return result;
    }
    bool hadBom = false;
    std::vector<std::string_view> lines =
        SplitFileLineViews(std::string_view(read.bytes.data(), read.bytes.size()), &hadBom);
    std::deque<std::string> made;
    std::vector<LineEdit> edits;
    result.changed = ApplyTitles(lines, titles, nowText, made, &edits);
    if (result.changed == 0) {
      result.status = TitleSaveResult::Status::Unchanged;
      return result;
    }
    std::size_t grown = 0;
    for (const LineEdit& edit : edits)
      grown += edit.after->size() - std::min(edit.after->size(), edit.before->size());
    if (std::string refused = LinksGrowthError(linksPath, read.bytes.size(), grown, mostBytes);
        grown > 0 && !refused.empty()) {
      result.error = std::move(refused);
      return result;
    }
    SaveOptions options;
    options.expected = &read.stamp;
    options.calls = calls;
    options.source = std::string_view(read.bytes.data(), read.bytes.size());
    options.beforeReplace = [&](SaveReplaces how) {
      backup(how);
      result.backupError = backup.error();
    };
    const SaveResult saved = WriteLinksFile(linksPath, lines, hadBom, options);
    switch (saved.status) {
      case SaveResult::Status::Saved: {
        result.status = TitleSaveResult::Status::Saved;
        HistoryEntry entry;
        entry.id = NewHistoryId();
        entry.time = now;
        entry.change = LinksChange{"Titles fetched", std::move(edits)};
        std::string error;
        if (!LinksHistory(HistoryPathFor(linksPath)).record(entry, &error)) result.historyError = error;
        return result;
      }
      case SaveResult::Status::ChangedOnDisk:
        if (attempt < kSaveAttempts) continue;
        result.error = saved.error + ", again and again";
        return result;
      case SaveResult::Status::ReadOnly:
      case SaveResult::Status::Failed:
        result.error = saved.error;
        return result;
    }
  }
}
