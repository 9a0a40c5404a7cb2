#pragma once
// Settings are ordinary lines of links.txt whose tag is a "-settings-" key
// and whose path holds the value.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "store/LineList.h"
// The sizes are whole numbers read by ReadWholeNumber, the store's reader
// of the visit counts.
#include "store/WholeNumber.h"

// red + 256 * green + 65536 * blue
using Color = std::uint32_t;

struct Settings {
  Color ColorFolder = 0xFFFFFF;
  Color ColorLine = 0xFFFFFF;
  Color ColorRow = 0xFFFFFF;
  Color ColorMain = 0xFFFFFF;
  Color ColorMainText = 0xFFFFFF;
  Color ColorTag = 0xFFFFFF;
  Color ColorNumber = 0xFFFFFF;
  Color ColorTopText = 0xFFFFFF;

  Color ColorOrange = 0;
  Color ColorGreen = 0;
  Color ColorRed = 0;
  Color ColorPurple = 0;
  Color ColorLavender = 0;
  Color ColorWhite = 0;

  int FontSize = 0;
  int SizeLine = 0;
  int SizeRow = 0;
  int SizeMainWindow = 80;
  int SizeTop = 42;

  std::string FontName;
  std::string EnableHotCorner;
  std::string EnableNotifications;
  std::string Redirect1From, Redirect1To;
  std::string Redirect2From, Redirect2To;

  bool operator==(const Settings&) const = default;
};

// The ranges ReadSettings holds the sizes to, wider than the list's number
// prompts allow but never so wide that the window cannot be read: a font a
// few pixels high or larger than a row of the list, lines as thick as the
// list, a window off the screen. Values outside are read as the nearest
// bound; the line in links.txt keeps the text as written.
struct SizeRange {
  int min, max;
};
inline constexpr SizeRange FontSizeRange{-6, 20};
inline constexpr SizeRange SizeRowRange{-4, 20};
inline constexpr SizeRange SizeLineRange{0, 6};
inline constexpr SizeRange SizeTopRange{25, 200};
inline constexpr SizeRange SizeMainWindowRange{40, 100};

// "#RRGGBB" in either case gives 0xBBGGRR. Without a leading "#" the colour
// is white; with bad or no digits after it, black. Shorter texts are read
// from the characters present ("#ABC" is 0x000CAB); characters after the
// seventh are ignored.
Color TextToColor(std::string_view text);
// "#RRGGBB" with upper-case digits; the top byte is ignored.
std::string ColorToText(Color color);

// Among lines with the same settings key, whether `candidate` wins over
// `current`: the later DateM (compared as text) wins, then the greater line
// byte for byte. The winner depends on the lines alone, never on where they
// stand: every save writes FavList in the current sort order, and the date
// orders break ties at random.
bool SettingLineWins(std::string_view candidate, std::string_view current);

// Value of a settings key: the Path of the winning line (SettingLineWins)
// among those whose Tag equals `key` ignoring case; empty when there is none.
std::string SettingValue(const LineList& FavList, std::string_view key);

// Every settings global from FavList, with the defaults for missing or
// unreadable values: a colour that is not "#" and hexadecimal digits takes
// the starter file's colour for its key, and each size is held to its range
// above. `fontInstalled` tells whether a family name is among
// the installed fonts.
Settings ReadSettings(const LineList& FavList, const std::function<bool(const std::string&)>& fontInstalled);
