#include "settings/Settings.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

#include "settings/SettingKeys.h"
#include "store/FavRecord.h"
#include "store/TextCase.h"

namespace {

constexpr Color White = 0xFFFFFF;

// Carets survive upper-casing, so the cached upper-case form of a line
// splits at the same places as the line.
std::string_view TagField(std::string_view line) {
  const size_t first = line.find('^');
  if (first == std::string_view::npos) return {};
  const size_t second = line.find('^', first + 1);
  return line.substr(first + 1,
                     second == std::string_view::npos ? std::string_view::npos : second - first - 1);
}

std::string PathField(std::string_view line) { return std::string(SplitFavFields(line)[0]); }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The keys ReadSettings loads, in the order it reads them.
enum KeyIndex {
  kColorFolder,
  kColorLine,
  kColorRow,
  kColorMain,
  kColorMainText,
  kColorTag,
  kColorNumber,
  kColorTopText,
  kFontSize,
  kSizeLine,
  kSizeRow,
  kSizeMainWindow,
  kFontName,
  kEnableHotCorner,
  kEnableNotifications,
  kSizeTop,
  kRedirect1,
  kRedirect2,
  kKeyCount
};

constexpr std::array<std::string_view, kKeyCount> LoadedKeys = {
    SettingKey::ColorFolder, SettingKey::ColorLine,       SettingKey::ColorRow,
    SettingKey::ColorMain,   SettingKey::ColorMainText,   SettingKey::ColorTag,
    SettingKey::ColorNumber, SettingKey::ColorTopText,    SettingKey::FontSize,
    SettingKey::SizeLine,    SettingKey::SizeRow,         SettingKey::SizeMainWindow,
    SettingKey::FontName,    SettingKey::EnableHotCorner, SettingKey::EnableNotifications,
    SettingKey::SizeTop,     SettingKey::Redirect1,       SettingKey::Redirect2};

// Whether the upper-cased form `upper` of a line equals `upperKey`.
bool FormEquals(LineList::UpperForm upper, std::string_view upperKey) {
  return upper.fold ? EqualsFoldedAscii(upper.bytes, upperKey) : upper.bytes == upperKey;
}

// The upper-cased tag of a line's upper-cased form.
LineList::UpperForm TagForm(LineList::UpperForm upper) { return {TagField(upper.bytes), upper.fold}; }

// Whether the line whose upper-cased form is `upper` may be a settings line:
// the text after its first caret starts with the prefix. Most lines are
// bookmarks and are passed over without cutting out their tag.
bool HasSettingsPrefix(LineList::UpperForm upper, std::string_view upperPrefix) {
  const size_t caret = upper.bytes.find('^');
  if (caret == std::string_view::npos) return false;
  return FormEquals({upper.bytes.substr(caret + 1, upperPrefix.size()), upper.fold}, upperPrefix);
}

// The values of every loaded key, found in one pass over the list: a key's
// value is the Path of its winning line, exactly as SettingValue finds it,
// but without one scan of the whole list per key.
std::array<std::string, kKeyCount> LastValues(const LineList& FavList) {
  std::array<std::string, kKeyCount> upperKeys;
  for (size_t k = 0; k < upperKeys.size(); ++k) upperKeys[k] = ToUpperUtf8(LoadedKeys[k]);
  const std::string upperPrefix = ToUpperUtf8(SettingKey::Prefix);

  // The lines are read in the order they lie in memory, not in the list's
  // (sorted) order, which at a million lines would wait on memory for each:
  // the winner of a key does not depend on the order, as only identical
  // lines tie.
  const LineStore& store = FavList.store();
  std::vector<std::uint64_t> listed((static_cast<size_t>(store.size()) + 63) / 64, 0);
  for (const LineId id : FavList.ids()) listed[id >> 6] |= std::uint64_t{1} << (id & 63);
  std::array<std::string_view, kKeyCount> found{};
  std::array<bool, kKeyCount> any{};
  for (LineId id = 0; id < store.size(); ++id) {
    if (((listed[id >> 6] >> (id & 63)) & 1) == 0) continue;
    const std::string_view text = store.text(id);
    const LineList::UpperForm line =
        store.keepsUpper(id) ? LineList::UpperForm{store.upper(id), false} : LineList::UpperForm{text, true};
    if (!HasSettingsPrefix(line, upperPrefix)) continue;
    const LineList::UpperForm tag = TagForm(line);
    for (size_t k = 0; k < upperKeys.size(); ++k) {
      if (!FormEquals(tag, upperKeys[k])) continue;
      if (!any[k] || SettingLineWins(text, found[k])) found[k] = text;
      any[k] = true;
      break;
    }
  }

  std::array<std::string, kKeyCount> values;
  for (size_t k = 0; k < values.size(); ++k)
    if (any[k]) values[k] = PathField(found[k]);
  return values;
}

// "from*to" with exactly one "*"; anything else is no redirect.
void SplitRedirect(const std::string& value, std::string& from, std::string& to) {
  from.clear();
  to.clear();
  const size_t star = value.find('*');
  if (star == std::string::npos || value.find('*', star + 1) != std::string::npos) return;
  from = value.substr(0, star);
  to = value.substr(star + 1);
}

// A colour the window can be drawn with: the value when TextToColor reads
// it fully ("#" and hexadecimal digits), else the colour the starter file
// gives the key. A missing or mistyped colour line would otherwise paint
// white or black text on a white or black window, with no way back but an
// editor.
Color ReadColor(std::string_view text, Color fallback) {
  if (text.size() < 2 || text.front() != '#') return fallback;
  for (size_t pos = 1; pos < text.size() && pos < 7; ++pos)
    if (HexDigit(text[pos]) < 0) return fallback;
  return TextToColor(text);
}

// A size setting held to what a screen can show; the line keeps its text.
int ReadSize(const std::string& text, int fallback, SizeRange range) {
  return std::clamp(ReadWholeNumber(text, fallback), range.min, range.max);
}

}  // namespace

Color TextToColor(std::string_view text) {
  if (text.empty() || text.front() != '#') return White;

  // Blue, green, red: the digits are stored red first but the value keeps
  // red in the low byte.
  std::string digits;
  for (size_t first : {5u, 3u, 1u})
    for (size_t pos = first; pos < first + 2 && pos < text.size(); ++pos) digits += text[pos];
  if (digits.empty()) return 0;

  Color value = 0;
  for (char c : digits) {
    const int digit = HexDigit(c);
    if (digit < 0) return 0;
    value = value * 16 + static_cast<Color>(digit);
  }
  return value;
}

std::string ColorToText(Color color) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
  return text;
}

bool SettingLineWins(std::string_view candidate, std::string_view current) {
  const std::string_view candidateDate = SplitFavFields(candidate)[4];
  const std::string_view currentDate = SplitFavFields(current)[4];
  if (candidateDate != currentDate) return candidateDate > currentDate;
  return candidate > current;
}

std::string SettingValue(const LineList& FavList, std::string_view key) {
  const std::string upperKey = ToUpperUtf8(key);
  int found = -1;
  for (int i = 0; i < FavList.count(); ++i) {
    if (!FormEquals(TagForm(FavList.upperForm(i)), upperKey)) continue;
    if (found < 0 || SettingLineWins(FavList[i], FavList[found])) found = i;
  }
  return found < 0 ? std::string() : PathField(FavList[found]);
}

Settings ReadSettings(const LineList& FavList, const std::function<bool(const std::string&)>& fontInstalled) {
  const std::array<std::string, kKeyCount> value = LastValues(FavList);
  Settings s;

  s.ColorFolder = ReadColor(value[kColorFolder], TextToColor("#E8C46A"));
  s.ColorLine = ReadColor(value[kColorLine], TextToColor("#4E5A75"));
  s.ColorRow = ReadColor(value[kColorRow], TextToColor("#2B2D30"));
  s.ColorMain = ReadColor(value[kColorMain], TextToColor("#1E1F22"));
  s.ColorMainText = ReadColor(value[kColorMainText], TextToColor("#BCBEC4"));
  s.ColorTag = ReadColor(value[kColorTag], TextToColor("#6CB6D9"));
  s.ColorNumber = ReadColor(value[kColorNumber], TextToColor("#6F737A"));
  s.ColorTopText = ReadColor(value[kColorTopText], TextToColor("#DFE1E5"));

  s.ColorOrange = TextToColor("#F9B571");
  s.ColorGreen = TextToColor("#9FE18C");
  s.ColorRed = TextToColor("#FF6F6F");
  s.ColorPurple = TextToColor("#C66FFF");
  s.ColorLavender = TextToColor("#B7B7FF");
  s.ColorWhite = TextToColor("#FAFAFA");

  s.FontSize = ReadSize(value[kFontSize], 0, FontSizeRange);
  s.SizeLine = ReadSize(value[kSizeLine], 0, SizeLineRange);
  s.SizeRow = ReadSize(value[kSizeRow], 0, SizeRowRange);
  s.SizeMainWindow = ReadSize(value[kSizeMainWindow], 80, SizeMainWindowRange);

  s.FontName = value[kFontName];
  s.EnableHotCorner = value[kEnableHotCorner];
  s.EnableNotifications = value[kEnableNotifications];

  s.SizeTop = ReadSize(value[kSizeTop], 42, SizeTopRange);

  if (s.FontName.empty() || !fontInstalled || !fontInstalled(s.FontName)) s.FontName = "Segoe UI";

  SplitRedirect(value[kRedirect1], s.Redirect1From, s.Redirect1To);
  SplitRedirect(value[kRedirect2], s.Redirect2From, s.Redirect2To);
  return s;
}
