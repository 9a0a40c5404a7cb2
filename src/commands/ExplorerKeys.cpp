#include "commands/ExplorerKeys.h"

namespace {
constexpr std::int64_t kFolder = -1;

// The path without its last component; "/" for an entry of the root, empty
// for a bare name.
std::string_view FolderOf(std::string_view path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {};
  if (slash == 0) return path.substr(0, 1);
  return path.substr(0, slash);
}
}  // namespace

ExplorerEnter ExplorerEnterFor(std::int64_t pathSize) {
  if (pathSize == kFolder) return ExplorerEnter::OpenFolder;
  if (pathSize >= 0) return ExplorerEnter::OpenDocument;
  return ExplorerEnter::OpenSelectedFav;
}

std::string_view FileNameOf(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::optional<std::string> ProposedMoveFolder(const std::string& entryPath, const PathSizeOf& pathSize) {
  if (pathSize(entryPath) < 0) return std::nullopt;
  return std::string(FolderOf(FolderOf(entryPath)));
}

MovePlan PlanMove(const std::string& entryPath, const std::string& answer, const PathSizeOf& pathSize) {
  // The entry is looked at again: it may have gone while the dialog was open.
  if (pathSize(entryPath) < 0 || answer.empty() || pathSize(answer) != kFolder) return {};
  std::string target = answer;
  if (target.back() != '/') target += '/';
  target += FileNameOf(entryPath);
  const std::int64_t size = pathSize(target);
  if (size >= 0) return {MovePlan::Kind::FileExists, std::move(target)};
  if (size == kFolder) return {};
  return {MovePlan::Kind::Move, std::move(target)};
}

std::string MoveSuccessNotice(std::string_view target, std::string_view sizeText) {
  std::string notice = " Success: ";
  notice += FileNameOf(target);
  notice += "   /   ";
  notice += sizeText;
  return notice;
}
