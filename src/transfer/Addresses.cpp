/*
 * Sorts bookmark addresses by their scheme and turns file addresses into local paths and back.
 * Reading strips the scheme, then the host, then the query and fragment, and decodes last; writing
 * makes room for the longest possible encoding and trims what was not used.
 */
#include "transfer/Addresses.h"

#include <cstring>

#include "store/FilePath.h"
#include "transfer/HtmlText.h"

namespace {
constexpr std::string_view kWebSchemes[] = {"http://", "https://", "ftp://"};
constexpr std::string_view kFileScheme = "file:";

char ToLowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// `lower` is in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view lower) {
  if (text.size() < lower.size()) return false;
  for (size_t i = 0; i < lower.size(); ++i)
    if (ToLowerAscii(text[i]) != lower[i]) return false;
  return true;
}

// "/C:/Users/...": a file on the Windows machine the export came from.
bool IsWindowsDrive(std::string_view path) {
  // `path` begins with "/", checked by the caller, so the drive letter is path[1]. "/C:" alone and
  // the "/C|/" spelling count too; "/C:x" does not.
  const bool letter =
      path.size() >= 3 && ((path[1] >= 'a' && path[1] <= 'z') || (path[1] >= 'A' && path[1] <= 'Z'));
  return letter && (path[2] == ':' || path[2] == '|') && (path.size() == 3 || path[3] == '/');
}
}  // namespace

bool IsWebAddressText(std::string_view address) {
  for (std::string_view scheme : kWebSchemes)
    if (StartsWithNoCase(address, scheme)) return true;
  return false;
}

bool IsFileAddress(std::string_view address) { return StartsWithNoCase(address, kFileScheme); }

std::optional<std::string> LocalPathOf(std::string_view fileAddress) {
  if (!IsFileAddress(fileAddress)) return std::nullopt;
  std::string_view rest = fileAddress.substr(kFileScheme.size());
  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    const size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string_view host = rest.substr(0, slash);
    // The length test keeps out longer hosts that merely begin with "localhost", such as
    // "localhost.example".
    const bool thisMachine = host.empty() || (host.size() == 9 && StartsWithNoCase(host, "localhost"));
    if (!thisMachine) return std::nullopt;
    rest.remove_prefix(slash);
  }
  if (!rest.starts_with('/') || IsWindowsDrive(rest)) return std::nullopt;
  // Cut before decoding: an encoded "%3F" belongs to the file's name and becomes "?" only
  // afterwards.
  rest = rest.substr(0, rest.find_first_of("?#"));
  const std::string path = PercentDecode(rest);
  return std::string(TrimTrailingSlashes(path));
}

std::string FileAddressOf(std::string_view path) {
  // A path of 4 bytes gets 7 + 12 = 19 bytes here, then shrinks to what was written.
  std::string address(kFileAddressRoom + 3 * path.size(), '\0');
  address.resize(static_cast<size_t>(PutFileAddress(address.data(), path) - address.data()));
  return address;
}

char* PutFileAddress(char* out, std::string_view path) {
  std::memcpy(out, "file://", kFileAddressRoom);
  return PutPercentEncodedPath(out + kFileAddressRoom, path);
}
