/*
 * Turns the first bytes of a page into a one-line title. PageTitleOf settles the charset, finds
 * the title element and hands its text to DecodeText and then CleanTitle. The markup is scanned
 * directly as bytes, without building a document, by small helpers that fold ASCII letters only.
 * Input may stop at any byte, so the scanners check the end before they read and treat a tag or
 * element that is cut off as absent. Nothing is kept between calls.
 */
#include "links/PageTitle.h"

#include <QStringDecoder>
#include <QTextBoundaryFinder>
#include <array>

#include "transfer/HtmlText.h"

namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool IsMarkupSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Whether `text` at `at` begins with `lower` (lower-case ASCII), any case.
bool StartsNoCase(std::string_view text, size_t at, std::string_view lower) {
  if (at > text.size() || text.size() - at < lower.size()) return false;
  for (size_t i = 0; i < lower.size(); ++i)
    if (LowerAscii(text[at + i]) != lower[i]) return false;
  return true;
}

// `lower` must be lower-case already. Adding its length to `i`, rather than subtracting it from
// the text's size, keeps the unsigned arithmetic from wrapping, and a `from` past the end simply
// finds nothing.
size_t FindNoCase(std::string_view text, std::string_view lower, size_t from) {
  if (lower.empty() || text.size() < lower.size()) return std::string_view::npos;
  for (size_t i = from; i + lower.size() <= text.size(); ++i) {
    // The first byte decides most places cheaply.
    if (LowerAscii(text[i]) == lower[0] && StartsNoCase(text, i, lower)) return i;
  }
  return std::string_view::npos;
}

std::string LowerTrimmed(std::string_view text) {
  while (!text.empty() && IsMarkupSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsMarkupSpace(text.back())) text.remove_suffix(1);
  std::string lower;
  lower.reserve(text.size());
  for (const char c : text) lower += LowerAscii(c);
  return lower;
}

// The value after "charset" and "=" in a header or a meta content value:
// quoted, or up to the next ";", space or quote.
std::string CharsetParameter(std::string_view text) {
  // The word may occur without being the parameter, so a "charset" that no "=" follows is passed
  // over and the search goes on behind it. The first one with "=" decides, even when its value
  // turns out empty.
  for (size_t at = FindNoCase(text, "charset", 0); at != std::string_view::npos;
       at = FindNoCase(text, "charset", at + 1)) {
    size_t i = at + 7;
    while (i < text.size() && IsMarkupSpace(text[i])) ++i;
    if (i >= text.size() || text[i] != '=') continue;
    ++i;
    while (i < text.size() && IsMarkupSpace(text[i])) ++i;
    if (i >= text.size()) return {};
    if (text[i] == '"' || text[i] == '\'') {
      const size_t close = text.find(text[i], i + 1);
      // A quote that never closes gives no charset at all, rather than a guess at where the value
      // ends.
      if (close == std::string_view::npos) return {};
      return LowerTrimmed(text.substr(i + 1, close - i - 1));
    }
    size_t end = i;
    // Quotes end an unquoted value as well, so `charset=utf-8"` still gives "utf-8".
    while (end < text.size() && text[end] != ';' && text[end] != '"' && text[end] != '\'' &&
           !IsMarkupSpace(text[end]))
      ++end;
    return LowerTrimmed(text.substr(i, end - i));
  }
  return {};
}

// Calls `onTag(at)` with the position of each "<" that opens markup, in
// order, skipping comments, until it returns true; returns that position or
// npos.
template <class OnTag>
size_t FindTag(std::string_view head, OnTag&& onTag) {
  for (size_t at = head.find('<'); at != std::string_view::npos; at = head.find('<', at + 1)) {
    if (head.compare(at, 4, "<!--") == 0) {
      const size_t close = head.find("-->", at + 4);
      // An unclosed comment hides everything behind it, so no later tag counts.
      if (close == std::string_view::npos) return std::string_view::npos;
      // This is the ">" of "-->"; the loop's own step then looks from the character after it.
      at = close + 2;
      continue;
    }
    if (onTag(at)) return at;
  }
  return std::string_view::npos;
}

// Whether the markup at `at` opens an element named `lower`.
bool OpensElement(std::string_view head, size_t at, std::string_view lower) {
  if (!StartsNoCase(head, at + 1, lower)) return false;
  const size_t after = at + 1 + lower.size();
  // The character behind the name must end it, or "<titlebar>" would pass for "<title>". A name
  // that stops exactly at the end of `head` does not count, as more letters might have followed.
  return after < head.size() && (IsMarkupSpace(head[after]) || head[after] == '>' || head[after] == '/');
}

// What a meta tag says about the charset. The first two values are stored trimmed and in lower
// case for comparison; `content` stays as written, because CharsetParameter folds what it takes
// from it.
struct MetaAttributes {
  std::string charset;
  std::string httpEquiv;
  std::string content;
  bool complete = false;  // its ">" was read
};

// The attributes of the start tag whose name ends before `from`.
MetaAttributes ReadMetaAttributes(std::string_view head, size_t from) {
  MetaAttributes meta;
  size_t i = from;
  // Each round reads one attribute and moves at least one character on: a stray "=" reads as an
  // empty name and is consumed with its value. The loop therefore ends at ">" or at the end of
  // `head`.
  for (;;) {
    while (i < head.size() && (IsMarkupSpace(head[i]) || head[i] == '/')) ++i;
    if (i >= head.size()) return meta;
    if (head[i] == '>') {
      meta.complete = true;
      return meta;
    }
    const size_t nameStart = i;
    while (i < head.size() && !IsMarkupSpace(head[i]) && head[i] != '=' && head[i] != '>' && head[i] != '/')
      ++i;
    const std::string name = LowerTrimmed(head.substr(nameStart, i - nameStart));
    while (i < head.size() && IsMarkupSpace(head[i])) ++i;
    std::string_view value;
    if (i < head.size() && head[i] == '=') {
      ++i;
      while (i < head.size() && IsMarkupSpace(head[i])) ++i;
      if (i < head.size() && (head[i] == '"' || head[i] == '\'')) {
        const size_t close = head.find(head[i], i + 1);
        // Without its closing quote the value may run past the bytes at hand, so the tag is left
        // incomplete and the caller ignores it. A ">" inside quotes, on the other hand, does not
        // end the tag.
        if (close == std::string_view::npos) return meta;
        value = head.substr(i + 1, close - i - 1);
        i = close + 1;
      } else {
        const size_t valueStart = i;
        while (i < head.size() && !IsMarkupSpace(head[i]) && head[i] != '>') ++i;
        value = head.substr(valueStart, i - valueStart);
      }
    }
    // The first non-empty value of a repeated attribute wins.
    if (name == "charset" && meta.charset.empty()) meta.charset = LowerTrimmed(value);
    if (name == "http-equiv" && meta.httpEquiv.empty()) meta.httpEquiv = LowerTrimmed(value);
    if (name == "content" && meta.content.empty()) meta.content = std::string(value);
  }
}

// The mark is compared as raw bytes, before any charset is known. An empty result means there is
// no mark and the next source is asked.
std::string BomCharset(std::string_view head) {
  if (head.starts_with("\xEF\xBB\xBF")) return "utf-8";
  if (head.starts_with("\xFE\xFF")) return "utf-16be";
  if (head.starts_with("\xFF\xFE")) return "utf-16le";
  return {};
}

bool IsUtf16Label(std::string_view label) { return label.starts_with("utf-16") || label == "unicode"; }

// Labels that browsers read as Windows-1252, a superset of Latin-1 that
// pages so labelled use in fact.
bool MeansWindows1252(std::string_view label) {
  static constexpr std::array<std::string_view, 17> kLabels{
      "ansi_x3.4-1968", "ascii",        "cp1252",   "cp819",      "csisolatin1",     "ibm819", "iso-8859-1",
      "iso-ir-100",     "iso8859-1",    "iso88591", "iso_8859-1", "iso_8859-1:1987", "l1",     "latin1",
      "us-ascii",       "windows-1252", "x-cp1252"};
  for (const std::string_view known : kLabels)
    if (label == known) return true;
  return false;
}

std::string Decoded(QStringDecoder& decoder, std::string_view bytes) {
  const QString text = decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  return text.toStdString();
}

std::string FromWindows1252(std::string_view bytes) {
  QStringDecoder decoder("windows-1252", QStringDecoder::Flag::Stateless);
  // Whether Qt knows "windows-1252" depends on how it was built. Latin-1 is built in and differs
  // only in bytes 0x80 to 0x9F, where it gives control characters instead of curly quotes and
  // dashes.
  if (!decoder.isValid()) decoder = QStringDecoder(QStringDecoder::Latin1, QStringDecoder::Flag::Stateless);
  return Decoded(decoder, bytes);
}

// UTF-8 bytes of a stretch of UTF-16 text.
size_t Utf8Size(QStringView text) {
  size_t size = 0;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    // A character outside the basic plane takes 4 bytes in UTF-8 and two surrogates here, so each
    // surrogate counts 2. "a" counts 1, "é" 2 and "€" 3.
    size += u < 0x80 ? 1 : u < 0x800 ? 2 : QChar::isSurrogate(u) ? 2 : 3;
  }
  return size;
}

bool MakesSpace(QChar c) { return c.isSpace() || c.category() == QChar::Other_Control || c == u'^'; }

}  // namespace

size_t FindTitleEnd(std::string_view head, size_t from) { return FindNoCase(head, "</title", from); }

bool IsHtmlContentType(std::string_view contentType) {
  // Without a ";" find gives npos and substr keeps the whole header. "Text/HTML; charset=x"
  // becomes "text/html".
  const std::string type = LowerTrimmed(contentType.substr(0, contentType.find(';')));
  return type.empty() || type == "text/html" || type == "application/xhtml+xml";
}

std::string CharsetOfContentType(std::string_view contentType) {
  const size_t parameters = contentType.find(';');
  if (parameters == std::string_view::npos) return {};
  return CharsetParameter(contentType.substr(parameters + 1));
}

std::string DeclaredCharset(std::string_view head) {
  std::string found;
  FindTag(head, [&](size_t at) {
    if (!OpensElement(head, at, "meta")) return false;
    // The 5 skips "<meta", so reading starts at the character that ended the name.
    const MetaAttributes meta = ReadMetaAttributes(head, at + 5);
    if (!meta.complete) return false;
    if (!meta.charset.empty()) {
      found = meta.charset;
      return true;
    }
    // A content-type tag without a charset leaves `found` empty, and the scan goes on to the next
    // meta tag. The lambda's result only says whether to stop; the answer travels in `found`.
    if (meta.httpEquiv == "content-type") found = CharsetParameter(meta.content);
    return !found.empty();
  });
  return found;
}

std::optional<std::string_view> TitleElementText(std::string_view head) {
  const size_t open = FindTag(head, [&](size_t at) { return OpensElement(head, at, "title"); });
  if (open == std::string_view::npos) return std::nullopt;
  // The start tag may carry attributes, so the text begins after the next ">" and not at a fixed
  // distance from "<title".
  const size_t startEnd = head.find('>', open);
  if (startEnd == std::string_view::npos) return std::nullopt;
  const size_t close = FindTitleEnd(head, startEnd + 1);
  if (close == std::string_view::npos) return std::nullopt;
  return head.substr(startEnd + 1, close - startEnd - 1);
}

std::string DecodeText(std::string_view bytes, std::string_view charset) {
  // Windows-1252 labels are tested first, so that a page labelled "iso-8859-1" never reaches Qt's
  // plain Latin-1 decoder. A label Qt does not know falls through to the UTF-8 attempt below, just
  // as an empty one does.
  const std::string label = LowerTrimmed(charset);
  if (!label.empty() && MeansWindows1252(label)) return FromWindows1252(bytes);
  const bool saysUtf8 = label == "utf-8" || label == "utf8";
  if (!label.empty() && !saysUtf8) {
    QStringDecoder decoder(label.c_str(), QStringDecoder::Flag::Stateless);
    if (decoder.isValid()) return Decoded(decoder, bytes);
  }
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  std::string text = Decoded(utf8, bytes);
  // Declared UTF-8 stays UTF-8, its faults made U+FFFD; other bytes that
  // are no UTF-8 are the older Western charset.
  if (utf8.hasError() && !saysUtf8) return FromWindows1252(bytes);
  return text;
}

std::string CleanTitle(std::string_view utf8) {
  // References are resolved before spaces are folded, so that a line break or no-break space
  // written as a reference is folded too.
  const QString text = QString::fromStdString(DecodeHtmlText(utf8));
  QString folded;
  folded.reserve(text.size());
  bool pendingSpace = false;
  for (const QChar c : text) {
    if (MakesSpace(c)) {
      // A space is only noted here and written once a visible character follows. That drops spaces
      // at both ends and joins runs: " A \n^ B " becomes "A B".
      pendingSpace = !folded.isEmpty();
      continue;
    }
    if (pendingSpace) folded += u' ';
    pendingSpace = false;
    folded += c;
  }
  if (Utf8Size(folded) <= kTitleMaxBytes) return folded.toStdString();

  // The longest run of whole characters that fits.
  QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, folded);
  qsizetype cut = 0;
  size_t size = 0;
  // Steps from one visible character to the next until the limit would be passed; toNextBoundary
  // gives -1 at the end. With 149 bytes taken, a 2-byte letter would make 151, so the cut stays at
  // 149. Measuring just the new piece avoids counting the whole text again each time.
  for (qsizetype next = characters.toNextBoundary(); next > 0; next = characters.toNextBoundary()) {
    const size_t grown = size + Utf8Size(QStringView(folded).mid(cut, next - cut));
    if (grown > kTitleMaxBytes) break;
    size = grown;
    cut = next;
  }
  // The cut may fall right behind a folded space, which would leave the title ending in one.
  QStringView kept = QStringView(folded).left(cut);
  while (!kept.isEmpty() && kept.back() == u' ') kept.chop(1);
  return kept.toString().toStdString();
}

std::string PageTitleOf(std::string_view head, std::string_view contentType) {
  // The order is the precedence: each source is asked only when the one before gave nothing.
  std::string charset = BomCharset(head);
  if (charset.empty()) charset = CharsetOfContentType(contentType);
  if (charset.empty()) {
    charset = DeclaredCharset(head);
    // A page that can say so in ASCII markup is not UTF-16.
    if (IsUtf16Label(charset)) charset = "utf-8";
  }
  if (IsUtf16Label(charset)) {
    // In UTF-16 the tags are no plain ASCII bytes, so the whole start of the page is decoded
    // before the element is looked for. For other charsets the element is found in the raw bytes
    // and only its text is decoded.
    const std::string text = DecodeText(head, charset);
    const std::optional<std::string_view> element = TitleElementText(text);
    return element ? CleanTitle(*element) : std::string();
  }
  const std::optional<std::string_view> element = TitleElementText(head);
  return element ? CleanTitle(DecodeText(*element, charset)) : std::string();
}
