/*
 * Fetches page titles while the window stays usable, then tags the planned lines in one save.
 * FetchTitles starts a LinkFetcher and returns; the callbacks gather titles in a TitleRun until
 * the last one hands it to StoreTitles. form.TitleFetch is null while no fetch runs, and the other
 * functions go by it: StopTitles ends the run through the finish callback, DropTitles removes that
 * callback first.
 */
#include "links/ui/TitleOps.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/ui/Form1.h"
#include "links/LinkTargets.h"
#include "links/net/LinkFetcher.h"
#include "platform/qt/QtText.h"
#include "store/ui/FavEditOps.h"
#include "transfer/BookmarkImportFile.h"
#include "view/ui/ViewOps.h"

namespace {

struct TitleRun {
  AddressPlan plan;
  std::vector<std::string> titles;  // by address; empty: none (yet)
  int found = 0;
};

void ShowProgress(TForm1& form, const LinkFetcher& fetcher, const TitleRun& run) {
  form.PanelTop->setCaption(toQString("Fetching titles: " + std::to_string(fetcher.done()) + " of " +
                                      std::to_string(fetcher.total()) + ", " + std::to_string(run.found) +
                                      " found (Esc stops)"));
}

void StoreTitles(TForm1& form, const TitleRun& run, bool stopped) {
  std::vector<FavTagChange> changes;
  // What the tags add at most: each replaces "tag1" or nothing.
  std::size_t grown = 0;
  for (size_t i = 0; i < run.plan.addresses.size(); ++i) {
    if (run.titles[i].empty()) continue;
    // One title goes to every planned line that shares the address.
    for (const std::string& line : run.plan.lines[i]) {
      changes.push_back({line, TitleTag(run.titles[i])});
      grown += changes.back().tag.size();
    }
  }
  const AppState& state = form.state;
  // `grown` is an upper bound: a 30-byte tag counts 30 even where it replaces the 4 bytes of
  // "tag1". A negative stamp size is taken as 0, since the cast would turn it into a huge number.
  if (const std::string refused = LinksGrowthError(
          state.Links.path(), static_cast<std::size_t>(std::max<std::int64_t>(state.Links.stamp().size, 0)),
          grown, LinksGrowthLimit());
      grown > 0 && !refused.empty()) {
    const std::string said = "No title saved: " + refused;
    form.PanelTop->setCaption(toQString(said));
    DrawNotice(form, form.ImageSearch, said);
    return;
  }
  const int stored = changes.empty() ? 0 : SetFavTags(form, changes);
  const std::string said = std::string(stopped ? "Stopped: " : "") + std::to_string(stored) + " of " +
                           std::to_string(run.plan.lineCount) + " bookmarks got a title";
  form.PanelTop->setCaption(toQString(said));
  // After the save, whose redraw would cover it.
  DrawNotice(form, form.ImageSearch, said);
}

// The views point into the form's lists, so use them before those lists change.
std::vector<std::string_view> ShownLines(const TForm1& form) {
  const AppState& state = form.state;
  std::vector<std::string_view> lines;
  if (form.MemoSearch->rawText().isEmpty()) {
    if (state.SelectedFav >= 0 && state.SelectedFav < state.FavList.count())
      lines.push_back(state.FavList[state.SelectedFav]);
    return lines;
  }
  lines.reserve(static_cast<size_t>(state.ViewList.count()));
  for (int row = 0; row < state.ViewList.count(); ++row) lines.push_back(state.ViewList[row]);
  return lines;
}

}  // namespace

void FetchTitles(TForm1& form) {
  if (form.TitleFetch) return;
  // Shared by both callbacks, which run after this function has returned.
  auto run = std::make_shared<TitleRun>();
  run->plan = PlanTitles(ShownLines(form));
  if (run->plan.addresses.empty()) {
    DrawNotice(form, form.ImageSearch, "No bookmark here waits for a title (tag1 or no tag, http or https)");
    return;
  }
  run->titles.resize(run->plan.addresses.size());
  auto* fetcher = new LinkFetcher(LinkTask::Title, FetchLimits{}, &form);
  form.TitleFetch = fetcher;
  fetcher->onResult = [&form, fetcher, run](size_t i, const LinkResult& result) {
    if (!result.title.empty()) {
      run->titles[i] = result.title;
      ++run->found;
    }
    ShowProgress(form, *fetcher, *run);
  };
  fetcher->onFinished = [&form, fetcher, run](bool stopped) {
    form.TitleFetch = nullptr;
    // Not a plain delete: this callback is itself a member of the fetcher and still running.
    fetcher->deleteLater();
    StoreTitles(form, *run, stopped);
  };
  ShowProgress(form, *fetcher, *run);
  fetcher->start(run->plan.addresses);
}

bool StopTitles(TForm1& form) {
  if (!form.TitleFetch) return false;
  form.TitleFetch->stop();
  return true;
}

void DropTitles(TForm1& form) {
  LinkFetcher* fetcher = form.TitleFetch;
  if (!fetcher) return;
  form.TitleFetch = nullptr;
  // Must come before stop(), which would otherwise report the end and have the titles stored.
  fetcher->onFinished = nullptr;
  fetcher->stop();
  fetcher->deleteLater();
}
