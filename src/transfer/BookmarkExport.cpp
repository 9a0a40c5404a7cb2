#include "transfer/BookmarkExport.h"

#include "store/FavRecord.h"
#include "transfer/Addresses.h"
#include "transfer/DateText.h"
#include "transfer/HtmlText.h"
#include "transfer/TransferFiles.h"

namespace {
constexpr size_t kChunk = 1 << 20;

constexpr std::string_view kHead =
    "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
    "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
    "<TITLE>Bookmarks</TITLE>\n"
    "<H1>Bookmarks</H1>\n"
    "<DL><p>\n";
constexpr std::string_view kTail = "</DL><p>\n";

void AppendDate(std::string& out, std::string_view attribute, std::string_view dateText,
                DateTextReader& dates) {
  const std::optional<std::time_t> t = dates.read(dateText);
  if (!t) return;
  out += ' ';
  out += attribute;
  out += "=\"";
  out += std::to_string(static_cast<long long>(*t));
  out += '"';
}

void AppendEntry(std::string& out, const std::array<std::string_view, 5>& fields, DateTextReader& dates) {
  const std::string_view path = fields[0];
  out += "    <DT><A HREF=\"";
  if (IsWebAddressText(path))
    AppendHtmlEscaped(out, path);
  else
    out += FileAddressOf(path);  // percent-encoded: nothing left to escape
  out += '"';
  AppendDate(out, "ADD_DATE", fields[3], dates);
  AppendDate(out, "LAST_MODIFIED", fields[4], dates);
  out += '>';
  AppendHtmlEscaped(out, fields[1]);
  out += "</A>\n";
}
}  // namespace

bool IsExportableLine(std::string_view line) {
  const auto fields = SplitFavFields(line);
  const std::string_view path = fields[0];
  const std::string_view tag = fields[1];
  if (tag.starts_with('-') || tag == ".text" || tag.find("-translation-") != std::string_view::npos)
    return false;
  return IsWebAddressText(path) || path.starts_with('/');
}

ExportCounts WriteBookmarkHtml(const LineList& FavList, const std::function<bool(std::string_view)>& sink) {
  ExportCounts counts;
  DateTextReader dates;
  std::string chunk;
  chunk.reserve(kChunk + 4096);
  chunk += kHead;
  for (int i = 0; i < FavList.count(); ++i) {
    const std::string_view line = FavList[i];
    if (!IsExportableLine(line)) {
      ++counts.leftOut;
      continue;
    }
    AppendEntry(chunk, SplitFavFields(line), dates);
    ++counts.exported;
    if (chunk.size() >= kChunk) {
      if (!sink(chunk)) return counts;
      chunk.clear();
    }
  }
  chunk += kTail;
  sink(chunk);
  return counts;
}

std::string BookmarkHtml(const LineList& FavList, ExportCounts* counts) {
  std::string html;
  const ExportCounts made = WriteBookmarkHtml(FavList, [&html](std::string_view piece) {
    html += piece;
    return true;
  });
  if (counts) *counts = made;
  return html;
}

ExportResult ExportBookmarkFile(const LineList& FavList, const std::string& path) {
  ExportResult result;
  AtomicFile file(path);
  if (!file.open()) {
    result.error = "Could not export to " + file.error();
    return result;
  }
  bool written = true;
  result.counts =
      WriteBookmarkHtml(FavList, [&](std::string_view piece) { return written = file.write(piece); });
  if (!written || !file.commit(AtomicFile::Existing::Replace)) {
    result.error = "Could not export to " + file.error();
    return result;
  }
  result.ok = true;
  return result;
}

std::string ExportSummary(const ExportResult& result, const std::string& path) {
  if (!result.ok) return result.error;
  const int n = result.counts.exported;
  std::string text = "Exported " + std::to_string(n) + (n == 1 ? " bookmark" : " bookmarks") + " to " + path;
  if (const int left = result.counts.leftOut; left > 0)
    text += "; " + std::to_string(left) + (left == 1 ? " line" : " lines") +
            " left out (settings, notes and texts that browsers cannot open)";
  return text + '.';
}
