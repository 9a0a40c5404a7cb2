/*
 * Turns dead links into lines of text and back, merges a new check with the earlier file, and
 * picks the bookmarks affected. ReadDeadLinks gives the earlier findings, MergeDeadLinks combines
 * them with the new ones, and WriteDeadLinks stores the result. DeadAddresses then makes the set
 * that DeadLines looks bookmarks up in.
 */
#include "links/DeadLinks.h"

#include "store/FavRecord.h"
#include "store/FilePath.h"
#include "store/LinksFile.h"
#include "transfer/TransferFiles.h"

namespace {

// A caret would start a new field and a line break a new record, so each becomes a space: "a^b" is
// stored as "a b". The change is not undone on reading.
std::string FieldText(std::string_view text) {
  std::string field(text);
  for (char& c : field)
    if (c == '^' || c == '\r' || c == '\n') c = ' ';
  return field;
}

}  // namespace

std::string DeadLinksPathFor(const std::string& linksPath) {
  // "links.txt" gives "links-dead.txt", and "links" gives the same. A name that is nothing but
  // ".txt" has no stem to keep, so it takes the second form.
  if (NamePart(linksPath).size() > 4 && linksPath.ends_with(".txt"))
    return linksPath.substr(0, linksPath.size() - 4) + "-dead.txt";
  return linksPath + "-dead.txt";
}

std::string DeadLinkLine(const DeadLink& dead) {
  return FieldText(dead.address) + "^" + FieldText(dead.reason) + "^" + FieldText(dead.checked);
}

std::vector<DeadLink> ParseDeadLinks(std::string_view bytes) {
  std::vector<DeadLink> links;
  bool hadBom = false;
  for (const std::string_view line : SplitFileLineViews(bytes, &hadBom)) {
    const auto fields = SplitFavFields(line);
    if (fields[0].empty()) continue;
    links.push_back(DeadLink{std::string(fields[0]), std::string(fields[1]), std::string(fields[2])});
  }
  return links;
}

std::vector<DeadLink> MergeDeadLinks(std::span<const std::string> addresses, const std::vector<bool>& checked,
                                     const std::unordered_map<std::string, DeadLink>& found,
                                     std::span<const DeadLink> before) {
  // Keys and pointers refer into `before`, which lives through the call, so nothing is copied
  // until a line is kept. try_emplace lets the first of several lines for one address win.
  std::unordered_map<std::string_view, const DeadLink*> earlier;
  for (const DeadLink& dead : before) earlier.try_emplace(dead.address, &dead);
  std::vector<DeadLink> merged;
  for (size_t i = 0; i < addresses.size(); ++i) {
    const std::string& address = addresses[i];
    // A `checked` shorter than `addresses` means the rest was not reached. An address that was
    // checked but is not in `found` is alive, and its earlier line is dropped. With A checked and
    // alive, B checked and dead, and C not reached, the result is B's new line and C's old one, if
    // it had one.
    if (i < checked.size() && checked[i]) {
      if (const auto hit = found.find(address); hit != found.end()) merged.push_back(hit->second);
    } else if (const auto old = earlier.find(address); old != earlier.end()) {
      merged.push_back(*old->second);
    }
  }
  return merged;
}

bool ReadDeadLinks(const std::string& path, std::vector<DeadLink>& links, std::string& error) {
  links.clear();
  const FileBytes file = ReadFileBytes(path);
  switch (file.status) {
    case FileBytes::Status::Missing:
      // `links` was cleared above, so a missing file gives an empty list and success.
      return true;
    case FileBytes::Status::Unreadable:
      error = file.error;
      return false;
    case FileBytes::Status::Read:
      break;
  }
  links = ParseDeadLinks(file.text());
  return true;
}

bool WriteDeadLinks(const std::string& path, std::span<const DeadLink> links, std::string& error) {
  std::string text;
  for (const DeadLink& dead : links) (text += DeadLinkLine(dead)) += '\n';
  AtomicFile file(path);
  // The chain stops at the first step that fails, and `error` then takes the file's message.
  if (file.open() && file.write(text) && file.commit(AtomicFile::Existing::Replace)) return true;
  error = file.error();
  return false;
}

std::unordered_set<std::string> DeadAddresses(std::span<const DeadLink> links) {
  std::unordered_set<std::string> addresses;
  for (const DeadLink& dead : links) addresses.insert(dead.address);
  return addresses;
}

LineList DeadLines(const LineList& FavList, const std::unordered_set<std::string>& addresses) {
  LineIds ids;
  if (!addresses.empty()) {
    // One string reused for all lines, as the set is searched by std::string; this spares a new
    // allocation for most bookmarks.
    std::string path;
    for (int i = 0; i < FavList.count(); ++i) {
      const auto fields = SplitFavFields(FavList[i]);
      // Settings lines are never checked, whatever address they hold.
      if (fields[1].starts_with('-')) continue;
      path.assign(fields[0]);
      if (addresses.contains(path)) ids.push_back(FavList.ids()[static_cast<size_t>(i)]);
    }
  }
  return FavList.withIds(std::move(ids));
}
