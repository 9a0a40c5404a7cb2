/*
 * Judges an HTTP status, a redirect or a failed request by fixed rules, keeping no state between
 * calls.
 */
#include "links/LinkVerdict.h"

#include <algorithm>

#include "links/LinkTargets.h"

bool StatusIsDead(int status) {
  if (status < 400) return false;
  return status != 401 && status != 403 && status != 407 && status != 429;
}

bool HeadNeedsGet(int status) { return StatusIsDead(status); }

bool IsRedirectStatus(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

RedirectStep NextRedirect(std::span<const std::string> visited, std::string_view next) {
  if (!IsHttpAddress(next)) return RedirectStep::NotWeb;
  const auto redirects = static_cast<int>(visited.size()) - 1;
  // `visited` includes the first address: with 5 entries 4 redirects are behind and a fifth is
  // followed; with 6 no more are. A repeated address within the limit is followed too, since a
  // site may set a cookie and send the request back.
  if (redirects + 1 <= kMaxRedirects) return RedirectStep::Follow;
  const bool metBefore = std::find(visited.begin(), visited.end(), next) != visited.end();
  return metBefore ? RedirectStep::Loop : RedirectStep::TooMany;
}

std::string DeadReason(const LinkResult& result) {
  if (result.status != 0) return std::to_string(result.status);
  return result.error.empty() ? std::string("no answer") : result.error;
}
