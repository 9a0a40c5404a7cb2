/*
 * Records changes to the links file as blocks of text appended to a history file, and reads them
 * back to work out what can be undone and redone. A block is a header starting with "@ ", a line
 * for each line removed or added, and a closing "$". Parsing drops a block without its close, so
 * an interrupted write costs that entry alone. Appending opens and locks the file, trims it on the
 * object's first append, then writes. Reading takes no lock; the parsed entries, oldest first, are
 * replayed by index into the undo and redo stacks.
 */
#include "store/LinksHistory.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <random>

#include "store/FavRecord.h"
#include "store/FileHandle.h"
#include "store/FilePath.h"
#include "store/LinksFile.h"

namespace {

// By HistoryEntry::Kind.
constexpr std::string_view kKindNames[] = {"change", "undo", "redo"};

std::string ErrorText(const std::string& path, int error) {
  return "The history " + path + " could not be written: " + std::strerror(error);
}

// The whole text must be one decimal number: "12x", an empty text and a value too large for 64
// bits are all refused.
bool ReadNumber(std::string_view text, std::int64_t& number) {
  const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), number);
  return status == std::errc() && end == text.data() + text.size();
}

// The next word of `text` from `at`, which moves past it and one space.
std::string_view NextWord(std::string_view text, size_t& at) {
  // When no space is left, the word runs to the end and `at` becomes the size, so a further call
  // yields an empty word instead of reading past the line.
  const size_t space = text.find(' ', at);
  const std::string_view word = text.substr(at, space == std::string_view::npos ? text.npos : space - at);
  at = space == std::string_view::npos ? text.size() : space + 1;
  return word;
}

// Reads id, time, kind, target and command, in that order. "@ ab 50 undo cd Undone: Delete" gives
// id "ab", time 50, kind Undo and target "cd"; the command is all that remains from position 16,
// so it may hold spaces. After a false return the entry may be half filled and must be dropped.
bool ParseHeader(std::string_view line, HistoryEntry& entry) {
  size_t at = 2;  // past "@ "
  entry.id = NextWord(line, at);
  if (entry.id.empty() || !ReadNumber(NextWord(line, at), entry.time)) return false;
  const std::string_view kind = NextWord(line, at);
  bool known = false;
  for (size_t k = 0; k < std::size(kKindNames); ++k)
    if (kind == kKindNames[k]) {
      // The position in kKindNames is the enum's value, here and in FormatHistoryEntry, so names
      // and enumerators must stay in the same order.
      entry.kind = static_cast<HistoryEntry::Kind>(k);
      known = true;
    }
  if (!known) return false;
  const std::string_view target = NextWord(line, at);
  entry.target = target == "-" ? std::string() : std::string(target);
  entry.change.command = line.substr(std::min(at, line.size()));
  return true;
}

// "-12 text": the index and the line.
bool ParseLineRecord(std::string_view record, int& index, std::string_view& text) {
  const size_t space = record.find(' ');
  if (space == std::string_view::npos) return false;
  std::int64_t number = 0;
  // The digits lie between the mark and the first space; the range check makes the cast to int
  // lossless. In "-12 text" the space is at 3, so "12" is read and the text starts at 4.
  if (!ReadNumber(record.substr(1, space - 1), number) || number < -1 || number > INT32_MAX) return false;
  index = static_cast<int>(number);
  text = record.substr(space + 1);
  return true;
}

// Writes all of `bytes`; 0 or errno.
int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // A write may take fewer bytes than asked for; the loop goes on with the rest.
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return 0;
}

bool ReadAll(int fd, std::string& bytes) {
  bytes.clear();
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      // errno is left as the failed read set it, for the caller's message.
      return false;
    }
    if (got == 0) return true;
    bytes.append(buffer, static_cast<size_t>(got));
  }
}

// Opens the history for appending and locks it. A trim by another writer
// may have put a new file in its place while we waited for the lock: then
// the new one is opened and locked instead.
int OpenLocked(const std::string& path, int& error) {
  for (;;) {
    // Readable as well as writable, because trimming and the check of the last byte read through
    // this same descriptor. With O_APPEND, writes land at the end wherever those reads left the
    // offset.
    FileHandle file(::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0600));
    if (file.fd() < 0) {
      error = errno;
      return -1;
    }
    while (::flock(file.fd(), LOCK_EX) != 0) {
      // A file system without locks: write unlocked rather than not at all.
      if (errno != EINTR) break;
    }
    struct stat opened {};
    struct stat named {};
    if (::fstat(file.fd(), &opened) != 0) {
      error = errno;
      return -1;
    }
    // The lock counts only if the path still names the inode that was locked. If the file was
    // replaced or removed meanwhile, the next round opens, or creates, the one now named.
    if (::stat(path.c_str(), &named) == 0 && named.st_ino == opened.st_ino && named.st_dev == opened.st_dev)
      return file.release();
  }
}

}  // namespace

std::string HistoryPathFor(const std::string& linksPath) {
  std::string_view stem = NamePart(linksPath);
  // "links.txt" becomes "links-history.txt"; a name without that ending keeps all of it, and one
  // that is just ".txt" is not cut down to nothing.
  if (stem.size() > 4 && stem.ends_with(".txt")) stem.remove_suffix(4);
  return std::string(FolderPart(linksPath)) + std::string(stem) + "-history.txt";
}

std::string NewHistoryId() {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  static constexpr char kHex[] = "0123456789abcdef";
  // 64 bits give 16 hex digits of 4 bits each, lowest first. The id holds no space, so it stays
  // one word in the header.
  std::uint64_t bits = random();
  std::string id(16, '0');
  for (char& c : id) {
    c = kHex[bits & 15];
    bits >>= 4;
  }
  return id;
}

std::string FormatHistoryEntry(const HistoryEntry& entry) {
  std::string text = "@ " + entry.id + " " + std::to_string(entry.time) + " " +
                     std::string(kKindNames[static_cast<size_t>(entry.kind)]) + " " +
                     (entry.target.empty() ? std::string("-") : entry.target) + " " + entry.change.command + "\n";
  // An import records thousands of lines: written once, without a text of
  // their own each.
  size_t bytes = text.size() + 2;
  // The 14 bytes are the mark, up to 11 characters of an int, the space and the line end.
  for (const LineEdit& edit : entry.change.edits)
    bytes += (edit.before ? edit.before->size() + 14 : 0) + (edit.after ? edit.after->size() + 14 : 0);
  text.reserve(bytes);
  const auto add = [&text](char mark, int at, const std::string& line) {
    text += mark;
    text += std::to_string(at);
    text += ' ';
    text += line;
    text += '\n';
  };
  for (const LineEdit& edit : entry.change.edits) {
    if (edit.before) add(edit.after ? '=' : '-', edit.from, *edit.before);
    if (edit.after) add('+', edit.to, *edit.after);
  }
  text += "$\n";
  return text;
}

std::vector<HistoryEntry> ParseHistory(std::string_view bytes) {
  std::vector<HistoryEntry> entries;
  HistoryEntry entry;
  bool open = false;      // inside an entry whose header read well
  bool replaced = false;  // the last record was "=": its + line completes it
  ForEachLineOf(bytes, [&](std::string_view line) {
    // Record lines begin with their mark, so a bookmark whose text starts with "@ " is not taken
    // for a header. A new header also discards an entry still open before it.
    if (line.starts_with("@ ")) {
      entry = HistoryEntry();
      open = ParseHeader(line, entry);
      replaced = false;
      return;
    }
    if (!open) return;
    if (line == "$") {
      // A "=" still waiting for its "+" makes the entry incomplete, and it is left out. Closing
      // the entry also keeps the moved-from one from being used before the next header resets it.
      if (!replaced) entries.push_back(std::move(entry));
      open = false;
      return;
    }
    int index = 0;
    std::string_view text;
    const char kind = line.empty() ? '\0' : line[0];
    if ((kind != '-' && kind != '=' && kind != '+') || !ParseLineRecord(line, index, text)) {
      open = false;  // not a record of ours: the entry is not trusted
      return;
    }
    if (kind == '+' && replaced) {
      entry.change.edits.back().after = std::string(text);
      entry.change.edits.back().to = index;
      replaced = false;
      return;
    }
    if (replaced) {
      open = false;
      return;
    }
    LineEdit edit;
    if (kind == '+') {
      edit.after = std::string(text);
      edit.to = index;
    } else {
      edit.before = std::string(text);
      edit.from = index;
      replaced = kind == '=';
    }
    entry.change.edits.push_back(std::move(edit));
  });
  return entries;
}

// Returns the index of the first entry to keep: the last `bound.entries` stay whatever their age,
// and older ones before them stay while they are within the days. With 10 entries and a bound of 4
// the start is 6; if entries 5 and 4 are recent but 3 is not, it moves back to 4.
size_t FirstKeptEntry(const std::vector<HistoryEntry>& entries, std::int64_t now, HistoryBound bound) {
  const size_t byCount = entries.size() > static_cast<size_t>(bound.entries)
                             ? entries.size() - static_cast<size_t>(bound.entries)
                             : 0;
  const std::int64_t oldest = now - std::int64_t{bound.days} * 86400;
  size_t first = byCount;
  while (first > 0 && entries[first - 1].time >= oldest) --first;
  return first;
}

UndoStacks ReplayUndoStacks(const std::vector<HistoryEntry>& entries) {
  UndoStacks stacks;
  // Searches from the newest end and gives the position in the stack, not in `entries`; -1 when
  // the id is not there.
  const auto indexOf = [&](const std::string& id, const std::vector<size_t>& among) {
    for (size_t k = among.size(); k > 0; --k)
      if (entries[among[k - 1]].id == id) return static_cast<std::ptrdiff_t>(k - 1);
    return std::ptrdiff_t{-1};
  };
  for (size_t i = 0; i < entries.size(); ++i) {
    const HistoryEntry& entry = entries[i];
    switch (entry.kind) {
      case HistoryEntry::Kind::Change:
        stacks.undoable.push_back(i);
        // A fresh change ends the line of redos, as what was undone no longer follows from the
        // present state.
        stacks.redoable.clear();
        break;
      case HistoryEntry::Kind::Redo: {
        const std::ptrdiff_t at = indexOf(entry.target, stacks.redoable);
        if (at >= 0) stacks.redoable.erase(stacks.redoable.begin() + at);
        // The redo itself becomes the undoable step, so a later undo must target the redo's id.
        // Change A, undo of A, redo of A leaves the redo's index in `undoable` and nothing in
        // `redoable`.
        stacks.undoable.push_back(i);
        break;
      }
      case HistoryEntry::Kind::Undo: {
        const std::ptrdiff_t at = indexOf(entry.target, stacks.undoable);
        if (at < 0) break;  // its change lies beyond the bound
        stacks.redoable.push_back(stacks.undoable[static_cast<size_t>(at)]);
        stacks.undoable.erase(stacks.undoable.begin() + at);
        break;
      }
    }
  }
  return stacks;
}

std::string_view BaseCommand(std::string_view command) {
  // Repeats until a pass strips nothing, since prefixes can be nested in any order: "Redone:
  // Undone: Sort" loses one in each of two passes and ends as "Sort".
  for (bool stripped = true; stripped;) {
    stripped = false;
    for (const std::string_view prefix : {"Undone: ", "Redone: ", "Restored: "})
      if (command.starts_with(prefix)) {
        command.remove_prefix(prefix.size());
        stripped = true;
      }
  }
  return command;
}

// Describes the first line that has a new text, or for a pure removal the first old one; three
// edits add " (and 2 more)". Empty when no edit holds a line.
std::string ChangeSummary(const LinksChange& change) {
  const std::string* line = nullptr;
  for (const LineEdit& edit : change.edits)
    if (edit.after) {
      line = &*edit.after;
      break;
    }
  for (const LineEdit& edit : change.edits)
    if (!line && edit.before) line = &*edit.before;
  if (!line) return {};
  const auto fields = SplitFavFields(*line);
  std::string text(fields[0]);
  if (!fields[1].empty()) text += "  " + std::string(fields[1]);
  if (change.edits.size() > 1) text += " (and " + std::to_string(change.edits.size() - 1) + " more)";
  return text;
}

std::string HistoryRowText(const HistoryEntry& entry, std::string_view dateText) {
  std::string row = std::string(dateText) + "  " + entry.change.command;
  const std::string summary = ChangeSummary(entry.change);
  if (!summary.empty()) row += "  " + summary;
  return row;
}

LinksHistory::LinksHistory(std::string path, HistoryBound bound) : path_(std::move(path)), bound_(bound) {}

// The entry's own time serves as the present when trimming judges ages.
bool LinksHistory::record(const HistoryEntry& entry, std::string* error) {
  return append(FormatHistoryEntry(entry), entry.time, error);
}

bool LinksHistory::append(std::string text, std::int64_t now, std::string* error) {
  int openError = 0;
  FileHandle file(OpenLocked(path_, openError));
  if (file.fd() < 0) {
    if (error) *error = ErrorText(path_, openError);
    return false;
  }
  if (!trimmed_) {
    // Set before the attempt, so a trim that fails is not tried again by this object.
    trimmed_ = true;
    // A trim puts a new file in place: append to that one.
    if (trim(file.fd(), now)) file.reset(OpenLocked(path_, openError));
    if (file.fd() < 0) {
      if (error) *error = ErrorText(path_, openError);
      return false;
    }
  }
  // The end of an entry cut short by a crash: start on a line of our own.
  const off_t size = ::lseek(file.fd(), 0, SEEK_END);
  char last = '\n';
  if (size > 0 && ::pread(file.fd(), &last, 1, size - 1) == 1 && last != '\n') text.insert(0, "\n");
  if (const int failed = WriteAll(file.fd(), text)) {
    if (error) *error = ErrorText(path_, failed);
    return false;
  }
  return true;
}

bool LinksHistory::read(std::vector<HistoryEntry>& entries, std::string* error) const {
  entries.clear();
  FileHandle file(::open(path_.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.fd() < 0) {
    // No file yet means an empty history, not an error.
    if (errno == ENOENT) return true;
    if (error) *error = "The history " + path_ + " cannot be read: " + std::strerror(errno);
    return false;
  }
  std::string bytes;
  if (!ReadAll(file.fd(), bytes)) {
    if (error) *error = "The history " + path_ + " cannot be read: " + std::strerror(errno);
    return false;
  }
  entries = ParseHistory(bytes);
  return true;
}

// A history that cannot be trimmed (a folder that refuses new files) only
// grows: appending still works, and nothing recorded is lost.
bool LinksHistory::trim(int fd, std::int64_t now) {
  // While the oldest entry is within the days kept, so is every other: the
  // file is not read at all.
  char head[512];
  // An empty file, such as one just created, has nothing to trim. A first line that does not fit
  // in the buffer or does not parse leads to the full read below.
  const ssize_t got = ::pread(fd, head, sizeof head, 0);
  if (got <= 0) return false;
  HistoryEntry oldest;
  const std::string_view start(head, static_cast<size_t>(got));
  const size_t end = start.find('\n');
  if (end != std::string_view::npos && start.starts_with("@ ") && ParseHeader(start.substr(0, end), oldest) &&
      oldest.time >= now - std::int64_t{bound_.days} * 86400)
    return false;

  std::string bytes;
  if (::lseek(fd, 0, SEEK_SET) < 0 || !ReadAll(fd, bytes)) return false;
  const std::vector<HistoryEntry> entries = ParseHistory(bytes);
  const size_t first = FirstKeptEntry(entries, now, bound_);
  if (first == 0) return false;
  std::string kept;
  // Entries are written out anew from their parsed form, so broken blocks are not carried over.
  for (size_t i = first; i < entries.size(); ++i) kept += FormatHistoryEntry(entries[i]);
  // Made next to the history, so that the rename stays within one file system and replaces the
  // file in a single step.
  std::string temporary = path_ + ".XXXXXX";
  FileHandle out(::mkostemp(temporary.data(), O_CLOEXEC));
  if (out.fd() < 0) return false;
  // The order matters: the content is flushed to disk before the rename gives it the history's
  // name. Until then the old file is untouched, and on a failure only the temporary one is
  // removed.
  if (WriteAll(out.fd(), kept) != 0 || ::fsync(out.fd()) != 0 || out.close() != 0 ||
      ::rename(temporary.c_str(), path_.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}
