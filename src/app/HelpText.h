#pragma once
// The help panel's text and the product's web page. The text is English
// only: it is not looked up in language.txt.

#include <array>
#include <string>
#include <string_view>

inline constexpr std::string_view kProductLine = "Tagvane 2023.04";
// Opened by a click on the product line.
inline constexpr std::string_view kProductPage = "https://tagvane.org/";

// One entry a line of the help panel, in order; the blank lines hold a
// single space.
extern const std::array<std::string_view, 61> HelpLines;

// The lines joined by LF, without a line end after the last.
std::string HelpText();
