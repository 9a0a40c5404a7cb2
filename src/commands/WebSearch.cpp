/*
 * Builds a web search address from a template kept in the bookmark list. WebSearchAddress reads
 * the engine's template, FillSearchTemplate puts the percent-encoded subject into it, and the
 * caller's test decides whether the result is returned. Nothing is opened here.
 */
#include "commands/WebSearch.h"

#include "settings/SettingKeys.h"
#include "settings/Settings.h"
#include "store/FavRecord.h"

namespace {
bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}
}  // namespace

std::string EncodeQueryComponent(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  // A byte grows to three characters at most, so the appends below need no further allocation.
  encoded.reserve(text.size() * 3);
  // Reading bytes as unsigned keeps c >> 4 a valid index for values from 0x80 up: the UTF-8 bytes
  // C3 A9 become "%C3%A9".
  for (const unsigned char c : text) {
    if (IsUnreserved(c)) {
      encoded += static_cast<char>(c);
    } else {
      encoded += '%';
      encoded += kHex[c >> 4];
      encoded += kHex[c & 0x0F];
    }
  }
  return encoded;
}

std::string FillSearchTemplate(std::string_view searchTemplate, std::string_view subject) {
  constexpr std::string_view kPlaceholder = "%s";
  const std::string encoded = EncodeQueryComponent(subject);
  const size_t at = searchTemplate.find(kPlaceholder);
  if (at == std::string_view::npos) return std::string(searchTemplate);
  std::string address(searchTemplate.substr(0, at));
  address += encoded;
  address.append(searchTemplate.substr(at + kPlaceholder.size()));
  return address;
}

std::optional<std::string> WebSearchAddress(const LineList& FavList, int engine, std::string_view subject,
                                            const std::function<bool(const std::string&)>& isWebAddress) {
  // Checked before engine - 1 is used as an index, where 0 would wrap to a huge value.
  if (engine < 1 || engine > static_cast<int>(SettingKey::Search.size())) return std::nullopt;
  const std::string searchTemplate = SettingValue(FavList, SettingKey::Search[static_cast<size_t>(engine - 1)]);
  std::string address = FillSearchTemplate(searchTemplate, subject);
  if (!isWebAddress(address)) return std::nullopt;
  return address;
}
