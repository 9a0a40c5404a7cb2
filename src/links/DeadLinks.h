#pragma once
// The dead links found by the last check, kept in a small file beside
// links.txt ("links-dead.txt" for "links.txt") and never in links.txt
// itself: the window lists the bookmarks whose address is there when the
// search text ends in "-dead".
//
// One line a dead link, "address^reason^date checked", the reason as
// DeadReason gives it and the date as links.txt writes dates. An address
// never holds a caret; a reason's carets and line breaks become spaces.

#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "store/LineList.h"

struct DeadLink {
  std::string address;
  std::string reason;
  std::string checked;  // date text
};

// The dead-link file of a links file: its name with "-dead" before ".txt"
// (or with "-dead.txt" added), in the same folder.
std::string DeadLinksPathFor(const std::string& linksPath);

std::string DeadLinkLine(const DeadLink& dead);
// The file's lines; empty lines and lines without an address are passed
// over.
std::vector<DeadLink> ParseDeadLinks(std::string_view bytes);

// The file after a check of `addresses` (in the order they are listed): for
// each address the check reached (`checked`), its finding (in `found` when
// dead); for each it did not reach, as when it was stopped, the earlier
// file's line (`before`). Addresses no longer checked drop out.
std::vector<DeadLink> MergeDeadLinks(std::span<const std::string> addresses, const std::vector<bool>& checked,
                                     const std::unordered_map<std::string, DeadLink>& found,
                                     std::span<const DeadLink> before);

// Reads the file; a missing one holds no dead link. Returns false with
// `error` set when it exists but cannot be read.
bool ReadDeadLinks(const std::string& path, std::vector<DeadLink>& links, std::string& error);
// Replaces the file whole (written beside it, then renamed over it).
bool WriteDeadLinks(const std::string& path, std::span<const DeadLink> links, std::string& error);

// The addresses of the file, for the window's "-dead" view.
std::unordered_set<std::string> DeadAddresses(std::span<const DeadLink> links);
// The FavList bookmarks whose Path is one of `addresses` (byte for byte),
// in FavList order; settings lines, which the check passes over, are not.
LineList DeadLines(const LineList& FavList, const std::unordered_set<std::string>& addresses);
