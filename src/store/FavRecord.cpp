/*
 * Turns a stored line into fields and back, and finds lines by path or tag. SplitFavFields does
 * the cutting and returns views that are valid only while the line's text is; SplitFavLine copies
 * them into a record that stands alone. JoinFavLine is the reverse and writes the fields as they
 * are, so a caret inside one would shift those after it at the next split.
 */
#include "store/FavRecord.h"

#include <cstdint>
#include <ctime>

#include "store/ByteWords.h"
#include "store/TextCase.h"

namespace {
constexpr char kCaret = '^';
}  // namespace

std::array<std::string_view, 5> SplitFavFields(std::string_view line) {
  // The first five carets, found eight bytes a step: a line is read once,
  // where a search per field would start over five times.
  std::array<size_t, 5> carets;
  size_t found = 0;
  const char* p = line.data();
  const size_t n = line.size();
  size_t i = 0;
  for (; i + 8 <= n && found < carets.size(); i += 8) {
    // Clearing the lowest mark moves on to the next caret in the same word, so the places are
    // stored in rising order.
    for (uint64_t hits = BytesEqual(LoadWord(p + i), kCaret); hits != 0 && found < carets.size();
         hits &= hits - 1)
      carets[found++] = i + FirstMarked(hits);
  }
  // Takes the last bytes, too few for a whole word, so that no load reads past the line.
  for (; i < n && found < carets.size(); ++i)
    if (p[i] == kCaret) carets[found++] = i;

  std::array<std::string_view, 5> fields;
  size_t start = 0;
  for (size_t k = 0; k < fields.size(); ++k) {
    // No caret ends this field, so it takes the rest: "a^b" has one caret and gives "a", "b" and
    // three empty fields. With five carets found this is never reached, and the fifth field ends
    // at the fifth caret.
    if (k == found) {
      fields[k] = line.substr(start);
      break;
    }
    fields[k] = line.substr(start, carets[k] - start);
    start = carets[k] + 1;
  }
  return fields;
}

FavRecord SplitFavLine(std::string_view line) {
  const auto fields = SplitFavFields(line);
  return FavRecord{std::string(fields[0]), std::string(fields[1]), std::string(fields[2]),
                   std::string(fields[3]), std::string(fields[4])};
}

FavRecord GetFav(const LineList& FavList, int i) {
  if (i < 0 || i >= FavList.count()) return {};
  return SplitFavLine(FavList[i]);
}

int FindFavByPath(const LineList& FavList, std::string_view text) {
  return FavList.lastIndexOfField(0, ToUpperUtf8(text));
}

int FindFavByTag(const LineList& FavList, std::string_view text) {
  return FavList.lastIndexOfField(1, ToUpperUtf8(text));
}

std::string NowText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  const size_t length = std::strftime(text, sizeof text, "%y.%m.%d %H:%M:%S", &local);
  return std::string(text, length);
}

bool IsStorableField(std::string_view text) { return text.find_first_of("^\r\n") == std::string_view::npos; }

std::string JoinFavLine(const FavRecord& record) {
  std::string line;
  line.reserve(record.Path.size() + record.Tag.size() + record.Count.size() + record.DateA.size() +
               record.DateM.size() + 4);
  line += record.Path;
  line += kCaret;
  line += record.Tag;
  line += kCaret;
  line += record.Count;
  line += kCaret;
  line += record.DateA;
  line += kCaret;
  line += record.DateM;
  return line;
}
