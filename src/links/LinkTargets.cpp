/*
 * Picks the bookmarks a batch works on from a list of record lines and folds equal addresses into
 * one request. PlanTitles and PlanCheck each walk the lines once, filter them with the tests
 * defined before them, and use a map to recognise an address already met, compared byte for byte.
 * IsHttpAddress decides for both what may be requested.
 */
#include "links/LinkTargets.h"

#include <unordered_map>

#include "store/FavRecord.h"
#include "store/Visit.h"

namespace {

// Only `text` is folded, so `lower` must be given in lower case.
bool StartsNoCaseAscii(std::string_view text, std::string_view lower) {
  if (text.size() < lower.size()) return false;
  for (size_t i = 0; i < lower.size(); ++i) {
    const char c = text[i];
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c) != lower[i]) return false;
  }
  return true;
}

}  // namespace

bool IsHttpAddress(std::string_view path) {
  if (StartsNoCaseAscii(path, "http://")) return path.size() > 7;
  if (StartsNoCaseAscii(path, "https://")) return path.size() > 8;
  return false;
}

bool WantsTitle(std::string_view line) {
  const auto fields = SplitFavFields(line);
  return (fields[1] == "tag1" || fields[1].empty()) && IsHttpAddress(fields[0]);
}

std::string TitleTag(std::string_view title) { return "tag1 " + std::string(title); }

bool IsCheckedBookmark(std::string_view line) {
  const auto fields = SplitFavFields(line);
  return !(fields[1].starts_with('-')) && IsWebAddress(fields[0]);
}

AddressPlan PlanTitles(std::span<const std::string_view> lines) {
  AddressPlan plan;
  std::unordered_map<std::string_view, size_t> seen;
  for (const std::string_view line : lines) {
    if (!WantsTitle(line)) continue;
    const std::string_view address = SplitFavFields(line)[0];
    // The size before insertion is the index a new address gets. For lines with addresses A, B, A
    // the plan ends with A and B, two lines under A, and a lineCount of 3.
    const auto [at, added] = seen.try_emplace(address, plan.addresses.size());
    if (added) {
      plan.addresses.emplace_back(address);
      plan.lines.emplace_back();
    }
    plan.lines[at->second].emplace_back(line);
    ++plan.lineCount;
  }
  return plan;
}

CheckPlan PlanCheck(std::span<const std::string_view> lines) {
  CheckPlan plan;
  std::unordered_map<std::string_view, bool> seen;
  for (const std::string_view line : lines) {
    if (!IsCheckedBookmark(line)) continue;
    const std::string_view address = SplitFavFields(line)[0];
    // Ftp addresses are remembered too, so notHttp counts distinct addresses, not lines.
    if (!seen.try_emplace(address, true).second) continue;
    if (IsHttpAddress(address))
      plan.addresses.emplace_back(address);
    else
      ++plan.notHttp;
  }
  return plan;
}
