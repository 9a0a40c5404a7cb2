/*
 * Reads the answers typed at the two prompts and works out the copy's side lengths and path,
 * touching no file itself. Both parsers read numbers through NumberOr and then set `outcome` from
 * the range check. `outcome` has to be looked at first, since the numbers are filled in even when
 * out of range.
 */
#include "explorer/ImageConvert.h"

#include "settings/Metrics.h"
#include "settings/Settings.h"
#include "store/FilePath.h"

namespace {
constexpr int kDefaultPercent = 100;
constexpr int kDefaultQuality = 92;
constexpr int kMaxPercent = 200;
constexpr int kMinJpegPercent = 2;
constexpr int kMinPngPercent = 3;
constexpr int kMinQuality = 10;
constexpr int kMaxQuality = 100;

// Typed answers often carry a space after the comma; it does not make the
// number any less of a number.
std::string_view TrimSpaces(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

int NumberOr(std::string_view piece, int fallback) { return ReadWholeNumber(TrimSpaces(piece), fallback); }
}  // namespace

ConvertRequest ParseJpegPrompt(std::string_view answer) {
  ConvertRequest request;
  const size_t comma = answer.find(',');
  // "100" and "100,92,5" both leave here with the request still Malformed.
  if (comma == std::string_view::npos || answer.find(',', comma + 1) != std::string_view::npos)
    return request;
  request.percent = NumberOr(answer.substr(0, comma), kDefaultPercent);
  request.quality = NumberOr(answer.substr(comma + 1), kDefaultQuality);
  const bool inRange = request.percent >= kMinJpegPercent && request.percent <= kMaxPercent &&
                       request.quality >= kMinQuality && request.quality <= kMaxQuality;
  // The defaults lie in range, so "," converts at 100 and 92, while "1,92" is OutOfRange.
  request.outcome = inRange ? ConvertRequest::Outcome::Convert : ConvertRequest::Outcome::OutOfRange;
  return request;
}

ConvertRequest ParsePngPrompt(std::string_view answer) {
  ConvertRequest request;
  request.percent = NumberOr(answer, kDefaultPercent);
  const bool inRange = request.percent >= kMinPngPercent && request.percent <= kMaxPercent;
  request.outcome = inRange ? ConvertRequest::Outcome::Convert : ConvertRequest::Outcome::OutOfRange;
  return request;
}

int ScaledLength(int length, int percent) {
  // Widening to double before multiplying keeps a large length from overflowing int. A side of 4
  // at 10 percent is 0.4, rounds to 0 and is raised to 1.
  const int scaled = RoundHalfEven(static_cast<double>(length) * percent / 100.0);
  return scaled < 1 ? 1 : scaled;
}

std::string ScaledCopyPath(std::string_view source, std::string_view suffix) {
  const std::string_view name = NamePart(source);
  std::string path(FolderPart(source));
  // The extension's size counts its dot: "photo.jpeg" keeps 10 - 5 = 5 characters.
  path += name.substr(0, name.size() - ExtensionPart(name).size());
  path += suffix;
  return path;
}
