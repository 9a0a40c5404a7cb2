#pragma once
// Addresses in bookmark files and the paths Tagvane stores for them.

#include <optional>
#include <string>
#include <string_view>

// Begins with "http://", "https://" or "ftp://" in any letter case.
bool IsWebAddressText(std::string_view address);

// Begins with "file:" in any letter case.
bool IsFileAddress(std::string_view address);

// The local path of a file: address on this machine ("file:///p",
// "file://localhost/p", "file:/p"), percent-decoded, without a trailing "/"
// (a folder bookmark has none). Nothing for another host, a Windows drive
// ("file:///C:/...") or a relative form.
// The query and fragment are not part of the path.
std::optional<std::string> LocalPathOf(std::string_view fileAddress);

// "file://" and the absolute path percent-encoded: LocalPathOf gives the
// path back byte for byte.
std::string FileAddressOf(std::string_view path);
// The same, written at `out`: at most kFileAddressRoom + 3 bytes for each
// byte of `path`. Returns the end of what it wrote.
constexpr size_t kFileAddressRoom = 7;  // "file://"
char* PutFileAddress(char* out, std::string_view path);
