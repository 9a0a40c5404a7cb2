#include "store/FavRecord.h"

#include <ctime>

#include "store/TextCase.h"

namespace {
constexpr char kCaret = '^';
}  // namespace

std::array<std::string_view, 5> SplitFavFields(std::string_view line) {
  std::array<std::string_view, 5> fields;
  size_t start = 0;
  for (auto& field : fields) {
    const size_t caret = line.find(kCaret, start);
    if (caret == std::string_view::npos) {
      field = line.substr(start);
      break;
    }
    field = line.substr(start, caret - start);
    start = caret + 1;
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
