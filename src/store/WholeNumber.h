#pragma once
// Whole numbers as links.txt writes them: a bookmark's visit count and the
// sizes among the settings.

#include <string_view>

// A whole number as links.txt stores it: optional sign and decimal digits
// that fit in 32 bits, nothing else (no spaces); anything else gives
// `fallback`.
int ReadWholeNumber(std::string_view text, int fallback);
