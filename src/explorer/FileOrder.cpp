/*
 * Orders listing lines by name, size or time. The Compare functions judge two whole lines and work
 * them out anew at each call. SortFileLines instead picks a sorter that makes one key per line,
 * sorts small records of key and row number, and has Reorder move each string once at the end.
 */
#include "explorer/FileOrder.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "view/TextCompare.h"

int CompareByName(std::string_view a, std::string_view b) { return CompareTextAscii(a, b); }

namespace {

// Compares instead of subtracting, because the difference of two 64-bit values can overflow.
int CompareDescending(std::int64_t a, std::int64_t b) { return a > b ? -1 : (a < b ? 1 : 0); }

// Up to 8 bytes as one number whose order is their byte order, zero padded.
std::uint64_t PackBigEndian(const char* bytes, size_t size) {
  // "AB" packs to 0x4142000000000000. The cast to unsigned char keeps bytes from 0x80 up from
  // being sign-extended over the others.
  std::uint64_t packed = 0;
  for (size_t i = 0; i < 8; ++i)
    packed = (packed << 8) | (i < size ? static_cast<unsigned char>(bytes[i]) : 0u);
  return packed;
}

// `order` must name each row exactly once: lines are moved out, so a repeated row would find its
// string already taken.
void Reorder(FileLines& lines, const std::vector<std::uint32_t>& order) {
  FileLines sorted;
  sorted.reserve(lines.size());
  for (std::uint32_t i : order) sorted.push_back(std::move(lines[i]));
  lines.swap(sorted);
}

// Rows of one listing share their folder, so only what follows the common
// beginning is folded and kept as key; each entry carries the key's first
// 16 bytes, and only entries that agree in them read the rest.
void SortByName(FileLines& lines) {
  // Needs at least one line, which SortFileLines ensures. Comparing with the first line is enough,
  // as `common` can only shrink: "/a/x" and "/a/yy" leave 3.
  size_t common = lines.front().size();
  for (const std::string& line : lines) {
    const size_t n = std::min(common, line.size());
    common = std::mismatch(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(n), lines.front().begin())
                 .first -
             line.begin();
  }
  struct Keyed {
    std::uint64_t head0, head1;
    // A position rather than a pointer, since `keys` may move in memory while it grows.
    size_t offset;
    std::uint32_t size, row;
  };
  std::string keys;
  std::vector<Keyed> keyed;
  keyed.reserve(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    const size_t offset = keys.size();
    AppendAsciiSortKey(keys, std::string_view(lines[i]).substr(common));
    keyed.push_back(
        Keyed{0, 0, offset, static_cast<std::uint32_t>(keys.size() - offset), static_cast<std::uint32_t>(i)});
  }
  // A second pass, because pointers into `keys` hold only once the last key has been appended.
  for (Keyed& k : keyed) {
    const char* key = keys.data() + k.offset;
    k.head0 = PackBigEndian(key, k.size);
    k.head1 = k.size > 8 ? PackBigEndian(key + 8, k.size - 8) : 0;
  }
  const std::string_view all(keys);
  std::sort(keyed.begin(), keyed.end(), [all](const Keyed& a, const Keyed& b) {
    if (a.head0 != b.head0) return a.head0 < b.head0;
    if (a.head1 != b.head1) return a.head1 < b.head1;
    // Equal heads don't prove equal keys: short keys are padded with zeros, and long ones go on
    // after 16 bytes. The full keys decide, a shorter prefix first.
    return all.substr(a.offset, a.size) < all.substr(b.offset, b.size);
  });
  std::vector<std::uint32_t> order;
  order.reserve(keyed.size());
  for (const Keyed& k : keyed) order.push_back(k.row);
  Reorder(lines, order);
}

template <typename Field>
void SortByNumber(FileLines& lines, Field field) {
  struct Keyed {
    std::int64_t key;
    std::uint32_t row;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(lines.size());
  for (size_t i = 0; i < lines.size(); ++i)
    keyed.push_back(Keyed{ReadFileNumber(field(SplitFileLine(lines[i]))), static_cast<std::uint32_t>(i)});
  // Descending: sizes 5, -1 and 900 become 900, 5, -1. Stability is what keeps the earlier order
  // among equal numbers, so std::sort would not do.
  std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return a.key > b.key; });
  std::vector<std::uint32_t> order;
  order.reserve(keyed.size());
  for (const Keyed& k : keyed) order.push_back(k.row);
  Reorder(lines, order);
}

}  // namespace

int CompareBySize(std::string_view a, std::string_view b) {
  return CompareDescending(ReadFileNumber(SplitFileLine(a).Size), ReadFileNumber(SplitFileLine(b).Size));
}

int CompareByTime(std::string_view a, std::string_view b) {
  return CompareDescending(ReadFileNumber(SplitFileLine(a).Time), ReadFileNumber(SplitFileLine(b).Time));
}

void SortFileLines(FileLines& lines, FileOrder order) {
  // Besides saving work, this keeps an empty list away from SortByName, which reads the first
  // line.
  if (lines.size() < 2) return;
  switch (order) {
    case FileOrder::Name:
      SortByName(lines);
      break;
    case FileOrder::Size:
      // The returned view points into the line; it is turned into a number at once, before Reorder
      // moves any line.
      SortByNumber(lines, [](const FileFields& f) { return f.Size; });
      break;
    case FileOrder::Time:
      SortByNumber(lines, [](const FileFields& f) { return f.Time; });
      break;
  }
}
