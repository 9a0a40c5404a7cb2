/*
 * Writes fetched titles into the links file through a single commit. SaveTitles sets the options
 * and passes a callback that edits the lines the commit hands it, using ApplyTitles, or refuses
 * the save. The commit's outcome is then translated into a status and a message for the user.
 */
#include "links/TitleSave.h"

#include <algorithm>

#include "links/LinkTargets.h"
#include "store/FavEdit.h"
#include "store/FavRecord.h"
#include "store/LinksDocument.h"
#include "store/LinksFileLock.h"
#include "transfer/DateText.h"

int ApplyTitles(LineList& lines, const TitleMap& titles, std::string_view nowText, std::vector<LineEdit>* edits) {
  int changed = 0;
  std::string address;
  for (int i = 0; i < lines.count(); ++i) {
    const std::string_view line = lines[i];
    // Tested on the lines as they are now, not as they were when the fetch began: a bookmark
    // tagged or removed meanwhile is left alone.
    if (!WantsTitle(line)) continue;
    address.assign(SplitFavFields(line)[0]);
    const auto title = titles.find(address);
    if (title == titles.end() || title->second.empty()) continue;
    std::string after = WithFavField(line, FavField::Tag, TitleTag(title->second), nowText);
    // Recorded before the replacement, because `line` is a view of the text that replace() is
    // about to change.
    if (edits) edits->push_back({std::string(line), after, i, -1});
    lines.replace(i, after);
    ++changed;
  }
  return changed;
}

TitleSaveResult SaveTitles(const std::string& linksPath, const TitleMap& titles, std::time_t now,
                           FileCalls* calls, std::size_t mostBytes) {
  TitleSaveResult result;
  const std::string nowText = DateTextOf(now);
  LinksDocument links(linksPath);
  links.clock = [now] { return now; };
  links.searchForms = SearchForms::None;
  DocumentCommit options;
  options.backup = BackupOf::Replaced;
  options.calls = calls;
  options.lockWaitMs = kCommandLockWaitMs;
  options.retryWhenBusy = false;
  const DocumentCommitResult saved = links.commit(
      [&](LineList& lines, bool) {
        DocumentEdit edit;
        if (!links.stamp().exists) {
          edit.refused = linksPath + " is gone";
          return edit;
        }
        edit.made.command = "Titles fetched";
        // The callback may run again on a newly read file, so the count is assigned, not added to,
        // and `edit` starts empty on each run.
        result.changed = ApplyTitles(lines, titles, nowText, &edit.made.edits);
        std::size_t grown = 0;
        // Only growth is summed; a line that shrinks counts 0 and does not offset others. Lines
        // going from 40 to 60 bytes and from 60 to 50 give 20, so the estimate errs towards
        // refusing.
        for (const LineEdit& changed : edit.made.edits)
          grown += changed.after->size() - std::min(changed.after->size(), changed.before->size());
        const std::size_t before = static_cast<std::size_t>(std::max<std::int64_t>(links.stamp().size, 0));
        // With no growth the limit is not applied, so a file already above it can still take
        // titles that are no longer than what they replace.
        if (std::string refused = LinksGrowthError(linksPath, before, grown, mostBytes);
            grown > 0 && !refused.empty())
          edit.refused = std::move(refused);
        return edit;
      },
      options);
  result.backupError = saved.backupError;
  result.historyError = saved.historyError;
  switch (saved.end) {
    case DocumentCommitResult::End::Done:
      result.status = TitleSaveResult::Status::Saved;
      break;
    case DocumentCommitResult::End::Unchanged:
      result.status = TitleSaveResult::Status::Unchanged;
      break;
    case DocumentCommitResult::End::Refused:
      result.error = saved.refused;
      break;
    case DocumentCommitResult::End::GivenUp:
      // Three cases share this end: another program still holding the file, an error that came
      // with the last attempt, or no error text, which is reported as the file being gone.
      result.error = saved.status == DocumentSaveResult::Status::Busy
                         ? linksPath + " is being saved by another program that has not finished"
                         : (saved.error.empty() ? linksPath + " is gone" : saved.error) + ", again and again";
      break;
    case DocumentCommitResult::End::NotSaved:
      result.error = saved.status == DocumentSaveResult::Status::Unreadable ? links.readError() : saved.error;
      break;
  }
  return result;
}
