#pragma once
// Tags of the settings lines in links.txt. Lookups ignore case, so these are
// the spellings shown to the user, not the only ones accepted.

#include <array>
#include <string_view>

namespace SettingKey {

inline constexpr std::string_view Prefix = "-settings-";

inline constexpr std::string_view ColorFolder = "-settings-Color-Folder";
inline constexpr std::string_view ColorLine = "-settings-Color-Line";
inline constexpr std::string_view ColorRow = "-settings-Color-Row";
inline constexpr std::string_view ColorMain = "-settings-Color-Main";
inline constexpr std::string_view ColorMainText = "-settings-Color-Main-Text";
inline constexpr std::string_view ColorTag = "-settings-Color-Tag";
inline constexpr std::string_view ColorNumber = "-settings-Color-Number";
inline constexpr std::string_view ColorTopText = "-settings-Color-Top-Text";
inline constexpr std::string_view FontSize = "-settings-Font-Size";
inline constexpr std::string_view SizeLine = "-settings-Size-Line";
inline constexpr std::string_view SizeRow = "-settings-Size-Row";
inline constexpr std::string_view SizeMainWindow = "-settings-Size-Main-Window";
inline constexpr std::string_view FontName = "-settings-Font-Name";
inline constexpr std::string_view EnableHotCorner = "-settings-Enable-Hot-Corner";
inline constexpr std::string_view EnableNotifications = "-settings-Enable-Notifications";
inline constexpr std::string_view SizeTop = "-settings-Size-Top";
inline constexpr std::string_view Redirect1 = "-settings-Redirect1";
inline constexpr std::string_view Redirect2 = "-settings-Redirect2";

// Search engine templates for F1..F4 (Alt+1..Alt+4); "%s" stands for the
// search text. Looked up when the key is pressed, not at load time.
inline constexpr std::string_view SearchF1 = "-settings-Search-F1";
inline constexpr std::string_view SearchF2 = "-settings-Search-F2";
inline constexpr std::string_view SearchF3 = "-settings-Search-F3";
inline constexpr std::string_view SearchF4 = "-settings-Search-F4";
inline constexpr std::array<std::string_view, 4> Search = {SearchF1, SearchF2, SearchF3, SearchF4};

}  // namespace SettingKey
