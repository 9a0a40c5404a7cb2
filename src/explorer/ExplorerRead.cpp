/*
 * Turns a read request into an outcome without touching a widget. One PathSize lookup sorts the
 * path into folder (-1), file (0 or more) or neither, and the request's kind then picks the
 * result.
 */
#include "explorer/ExplorerRead.h"

#include "explorer/FileInfo.h"

namespace {

ReadOutcome Listed(std::string folder, std::string_view select, const ListingContext& context) {
  ReadOutcome outcome;
  outcome.Listing = ReadFolder(folder, select, {}, context);
  // A stopped listing may be partial; the default outcome, Nothing, discards it.
  if (outcome.Listing.Cancelled) return {};
  outcome.Then = ReadThen::Show;
  outcome.Folder = std::move(folder);
  return outcome;
}

ReadOutcome Then(ReadThen then) {
  ReadOutcome outcome;
  outcome.Then = then;
  return outcome;
}

}  // namespace

ReadOutcome ReadForExplorer(const ReadRequest& request, const ListingContext& context) {
  // Goes straight to ReadFolder, so a folder that cannot be read still yields a listing.
  if (request.Kind == ReadKind::List) return Listed(request.Path, request.Select, context);
  const std::int64_t size = PathSize(request.Path);
  // The lookup can block for long, so a stop made meanwhile is honoured before acting on the size.
  if (context.stop.stop_requested()) return {};
  switch (request.Kind) {
    case ReadKind::Bookmark:
      if (size == -1) return Listed(request.Path, request.Select, context);
      if (size >= 0) return Listed(std::string(ParentOf(request.Path)), request.Path, context);
      return {};
    case ReadKind::Enter:
    case ReadKind::Open:
      if (size == -1) return Listed(request.Path, {}, context);
      if (size >= 0) return Then(ReadThen::OpenDocument);
      return request.Kind == ReadKind::Enter ? Then(ReadThen::OpenSelectedFav) : ReadOutcome{};
    case ReadKind::Up:
      if (size == -1) return Listed(request.Path, request.Select, context);
      return {};
    case ReadKind::List:
      break;
  }
  return {};
}
