#pragma once
// Case mapping of UTF-8 bytes.

#include <string>
#include <string_view>

// Full Unicode upper-casing ("ß" becomes "SS"). ASCII-only text takes a
// byte loop; anything else goes through Qt's case tables. Bytes that are
// not well-formed UTF-8 are copied unchanged, and so is a U+FEFF, so two
// texts compare equal after upper-casing only when they differ in case.
std::string ToUpperUtf8(std::string_view text);

// Upper-cases a..z only; every other byte is kept.
std::string ToUpperAscii(std::string_view text);
