#pragma once
// Text as it appears inside bookmark HTML files, to and from the bytes
// Tagvane stores.

#include <cstddef>
#include <string>
#include <string_view>

// Replaces character references by their UTF-8 text: named ones (the
// markup five, the Latin-1 set and common punctuation; they need their ";"),
// decimal "&#233;" and hexadecimal "&#xE9;" (";" optional). Code points
// 128–159 are read as Windows-1252, as browsers do; 0, surrogates and
// numbers beyond Unicode give U+FFFD. Anything else, an unknown name or a
// lone "&", stays as written.
std::string DecodeHtmlText(std::string_view text);
// The same, appended to `out`.
void AppendDecodedHtmlText(std::string& out, std::string_view text);

// Escapes &, <, > and " so the text can stand in element content or in a
// double-quoted attribute value. Spaces and tabs at either end are written
// as references, so that a reader which trims the markup around a value
// still gets them back. Writes at most kMostEscapedPerByte bytes for each
// byte of `text` at `out`; returns the end of what it wrote.
constexpr size_t kMostEscapedPerByte = 6;  // '"' as "&quot;"
char* PutHtmlEscaped(char* out, std::string_view text);

// "%XX" sequences replaced by their byte; a "%" without two hex digits stays.
std::string PercentDecode(std::string_view text);

// Every byte except A–Z a–z 0–9 - . _ ~ and "/" as "%XX": a local path
// made safe for a file: URL, byte for byte reversible. Writes at most three
// bytes for each byte of `path` at `out`; returns the end of what it wrote.
char* PutPercentEncodedPath(char* out, std::string_view path);

// Removes spaces, tabs, CRs, LFs and form feeds at both ends.
std::string_view TrimHtmlSpace(std::string_view text);
