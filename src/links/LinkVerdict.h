#pragma once
// What the answer to a request says of a link, and how redirects are
// followed.

#include <span>
#include <string>
#include <string_view>

enum class LinkState {
  Alive,    // the server answered with the page, or keeps it from us (401, 403, 407, 429)
  Dead,     // an error status, or no answer: the reason says which
  Skipped,  // no request was sent: not an http or https address
};

struct LinkResult {
  LinkState state = LinkState::Alive;
  int status = 0;     // the last HTTP status, 0 when no answer came
  std::string error;  // why there is no status to judge by: "timeout", "host not found"...
  std::string title;  // the page's title, for a title fetch; empty when it has none
};

inline constexpr int kMaxRedirects = 5;

// Whether a status makes a link dead: 4xx and 5xx, except those that say
// the page is there but kept from us (401, 403, 407, 429).
bool StatusIsDead(int status);

// A HEAD answered with a status that would make the link dead is asked
// again with GET: servers that refuse HEAD say so with 405 or 501, and
// some with 400 or 404, while their pages open.
bool HeadNeedsGet(int status);

bool IsRedirectStatus(int status);  // 301, 302, 303, 307, 308

enum class RedirectStep {
  Follow,
  TooMany,  // more than kMaxRedirects
  Loop,     // more than kMaxRedirects, going round addresses already met
  NotWeb,   // to an address that is not http or https
};
// Whether to follow a redirect to `next` after the addresses `visited`
// (the first request's and every redirect's so far).
RedirectStep NextRedirect(std::span<const std::string> visited, std::string_view next);

// The status or error of a dead link, as the check prints it and the
// dead-link file keeps it: "404", "timeout", "too many redirects"...
std::string DeadReason(const LinkResult& result);
