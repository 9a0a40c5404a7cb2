/*
 * Turns HTML character references and percent escapes into bytes, and bytes back into either form.
 * Decoding copies the plain text between two "&" whole and hands each "&" to one decoder, which
 * appends UTF-8 and tells how much input it used, zero meaning that the "&" is ordinary text. The
 * two encoders write through a bare pointer into room that the caller has already set aside, check
 * no bound, and return the new end. The only shared state is the table of names, built at the
 * first lookup and just read afterwards.
 */
#include "transfer/HtmlText.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "store/ByteWords.h"
#include "store/TextCase.h"

namespace {
constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kMaxCodePoint = 0x10FFFF;

// Names of U+00A0 to U+00FF, in order.
constexpr std::array<std::string_view, 96> kLatin1Names{
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",
    "ordf",   "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",
    "acute",  "micro",  "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12",
    "frac34", "iquest", "Agrave", "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil",
    "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde",
    "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",   "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",
    "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",
    "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",
    "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide", "oslash", "ugrave",
    "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml"};

struct NamedReference {
  std::string_view name;
  char32_t codePoint;
};

// The markup characters and the punctuation that page titles carry most.
constexpr std::array<NamedReference, 31> kOtherNames{{
    {"amp", '&'},      {"lt", '<'},        {"gt", '>'},        {"quot", '"'},      {"apos", '\''},
    {"OElig", 0x152},  {"oelig", 0x153},   {"Scaron", 0x160},  {"scaron", 0x161},  {"Yuml", 0x178},
    {"ensp", 0x2002},  {"emsp", 0x2003},   {"thinsp", 0x2009}, {"zwnj", 0x200C},   {"zwj", 0x200D},
    {"ndash", 0x2013}, {"mdash", 0x2014},  {"lsquo", 0x2018},  {"rsquo", 0x2019},  {"sbquo", 0x201A},
    {"ldquo", 0x201C}, {"rdquo", 0x201D},  {"bdquo", 0x201E},  {"dagger", 0x2020}, {"Dagger", 0x2021},
    {"bull", 0x2022},  {"hellip", 0x2026}, {"permil", 0x2030}, {"lsaquo", 0x2039}, {"rsaquo", 0x203A},
    {"euro", 0x20AC},
}};
// The longest name in the two tables above. DecodeReference reads no further than this, so a
// longer name added there would not be found until this grows too; NameKey sets the upper limit at
// eight.
constexpr size_t kLongestName = 6;

// What browsers make of "&#128;" to "&#159;"; 0 where Windows-1252 has no
// character and the number stands for itself.
constexpr std::array<char16_t, 32> kWindows1252{
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Spelled out by range, so the locale has no say and the bytes of a multi-byte UTF-8 character
// never count as letters.
bool IsAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A name of up to eight bytes as one number, its first byte lowest.
uint64_t NameKey(std::string_view name) {
  uint64_t key = 0;
  // "amp" becomes 0x706D61. The cast keeps a byte above 0x7F from spreading its sign over the
  // higher bytes. A ninth byte would shift by 64 bits, which is undefined, so callers check the
  // length first.
  for (size_t i = 0; i < name.size(); ++i) key |= uint64_t{static_cast<unsigned char>(name[i])} << (8 * i);
  return key;
}

char32_t LookUpName(std::string_view name) {
  // A flat table built once, looked up by the name's bytes as one number:
  // titles can hold a reference every few words.
  struct Slot {
    // Zero marks a free slot; no name in the tables packs to it.
    uint64_t key = 0;
    char32_t codePoint = 0;
  };
  constexpr size_t kSlots = 512;  // over twice the names
  constexpr auto slotOf = [](uint64_t key) {
    // Shifting by 55 leaves the top nine bits, 0 to 511, one value for each slot: the shift and
    // kSlots have to change together.
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15ULL) >> 55);
  };
  static const std::array<Slot, kSlots> kTable = [slotOf] {
    std::array<Slot, kSlots> table{};
    const auto add = [&](std::string_view entry, char32_t codePoint) {
      const uint64_t key = NameKey(entry);
      size_t k = slotOf(key);
      while (table[k].key != 0) k = (k + 1) % kSlots;
      table[k] = Slot{key, codePoint};
    };
    // The position gives the code point: "eacute" is entry 73, and 0xA0 + 73 is 0xE9.
    for (size_t i = 0; i < kLatin1Names.size(); ++i) add(kLatin1Names[i], static_cast<char32_t>(0xA0 + i));
    for (const NamedReference& entry : kOtherNames) add(entry.name, entry.codePoint);
    return table;
  }();
  if (name.empty() || name.size() > 8) return 0;
  const uint64_t key = NameKey(name);
  // Names that share a slot lie in the slots after it, so the search goes on until a free one. The
  // table is never full, which is what ends the loop for an unknown name.
  for (size_t k = slotOf(key); kTable[k].key != 0; k = (k + 1) % kSlots)
    if (kTable[k].key == key) return kTable[k].codePoint;
  return 0;
}

char32_t NumericCodePoint(uint32_t value, bool overflow) {
  if (overflow || value == 0 || value > kMaxCodePoint || (value >= 0xD800 && value <= 0xDFFF))
    return kReplacement;
  // 150 is 0x96, entry 22, and gives U+2013; 0x81 has a zero entry and stays U+0081.
  if (value >= 0x80 && value <= 0x9F && kWindows1252[value - 0x80] != 0) return kWindows1252[value - 0x80];
  return value;
}

// Decodes the reference at text[0] == '&'. Returns its length, 0 when
// there is none to decode.
size_t DecodeReference(std::string_view text, std::string& out) {
  if (text.size() >= 3 && text[1] == '#') {
    const bool hex = text[2] == 'x' || text[2] == 'X';
    size_t i = hex ? 3 : 2;
    const size_t digitsStart = i;
    uint32_t value = 0;
    bool overflow = false;
    for (; i < text.size(); ++i) {
      const int digit = hex ? HexValue(text[i]) : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
      if (digit < 0) break;
      value = value * (hex ? 16 : 10) + static_cast<uint32_t>(digit);
      // Held just past the limit, the value cannot wrap round to a valid code point however many
      // digits follow: even times 16 it fits 32 bits. The remaining digits are still consumed, so
      // the whole number yields a single U+FFFD.
      if (value > kMaxCodePoint) {
        overflow = true;
        value = kMaxCodePoint + 1;
      }
    }
    // "&#;" and "&#x;" have no digits. Nothing has been appended yet, as a return of 0 requires.
    if (i == digitsStart) return 0;
    if (i < text.size() && text[i] == ';') ++i;
    AppendUtf8(out, NumericCodePoint(value, overflow));
    return i;
  }
  size_t i = 1;
  while (i < text.size() && i <= kLongestName && IsAlnum(text[i])) ++i;
  // For "&amp;" i stops at 4, the name is the three bytes before it and the length is 5. In a
  // query such as "?a=1&copy=2" the name ends at "=", so the address keeps its text.
  if (i == 1 || i >= text.size() || text[i] != ';') return 0;
  const char32_t c = LookUpName(text.substr(1, i - 1));
  if (c == 0) return 0;
  AppendUtf8(out, c);
  return i + 1;
}

bool IsHtmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
}  // namespace

std::string DecodeHtmlText(std::string_view text) {
  std::string out;
  AppendDecodedHtmlText(out, text);
  return out;
}

// `text` must not view `out` itself, since appending can move that string's memory.
void AppendDecodedHtmlText(std::string& out, std::string_view text) {
  size_t start = 0;
  for (size_t amp = text.find('&'); amp != std::string_view::npos; amp = text.find('&', start)) {
    out.append(text.substr(start, amp - start));
    const size_t length = DecodeReference(text.substr(amp), out);
    if (length == 0) {
      out += '&';
      // Going on behind the "&", or behind the whole reference, means that output is never decoded
      // again: "&amp;lt;" gives "&lt;", not "<".
      start = amp + 1;
    } else {
      start = amp + length;
    }
  }
  out.append(text.substr(start));
}

namespace {
// The reference that stands for `c` in markup; empty when `c` stands for
// itself.
std::string_view MarkupReference(char c) {
  switch (c) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '"':
      return "&quot;";
    default:
      return {};
  }
}

// Where the first of &, <, > and " is in text[from, end), or end: eight
// bytes a step, the last few in the word that ends with them, shifted so
// that zeros, which match none, take the place of the bytes before them.
size_t FindMarkupCharacter(std::string_view text, size_t from, size_t end) {
  size_t i = from;
  const auto firstHit = [](uint64_t w) {
    const uint64_t hits = BytesEqual(w, '&') | BytesEqual(w, '<') | BytesEqual(w, '>') | BytesEqual(w, '"');
    // 8 stands for no hit, one past the last byte of a word.
    return hits == 0 ? size_t{8} : FirstMarked(hits);
  };
  for (; i + 8 <= end; i += 8)
    if (const size_t at = firstHit(LoadWord(text.data() + i)); at < 8) return i + at;
  // With `from` 0 and `end` 11, i is 8 here: the word holds bytes 3 to 10, and a shift by 40 bits
  // leaves bytes 8 to 10 lowest. A miss gives 8 + 8, which min brings back to 11. The load may
  // reach back before `from`, but not before the text, as `end` is at least 8.
  if (i < end && end >= 8)
    return std::min(i + firstHit(LoadWord(text.data() + end - 8) >> (8 * (8 - (end - i)))), end);
  // Reached with bytes left only when `end` is below 8, where no whole word can be loaded.
  for (; i < end; ++i)
    if (text[i] == '&' || text[i] == '<' || text[i] == '>' || text[i] == '"') return i;
  return end;
}
}  // namespace

char* PutHtmlEscaped(char* out, std::string_view text) {
  const auto put = [&out](const char* bytes, size_t size) {
    std::memcpy(out, bytes, size);
    out += size;
  };
  const auto edge = [&put](char c) {
    if (c == ' ') put("&#32;", 5);
    if (c == '\t') put("&#9;", 4);
  };
  const auto isEdgeSpace = [](char c) { return c == ' ' || c == '\t'; };
  size_t begin = 0;
  size_t end = text.size();
  const bool spaceFirst = end > 0 && isEdgeSpace(text.front());
  // More than one byte is required, or a text of a single space would be written twice, as its
  // first and as its last byte.
  const bool spaceLast = end > 1 && isEdgeSpace(text.back());
  if (spaceFirst) {
    edge(text.front());
    begin = 1;
  }
  if (spaceLast) --end;
  // Runs of plain bytes are copied whole: most texts need no reference.
  size_t run = begin;
  // For "a<b" this writes "a" and "&lt;" and moves run to 2; the "b" is left for the put after the
  // loop.
  for (size_t i = FindMarkupCharacter(text, run, end); i < end; i = FindMarkupCharacter(text, run, end)) {
    put(text.data() + run, i - run);
    const std::string_view reference = MarkupReference(text[i]);
    put(reference.data(), reference.size());
    run = i + 1;
  }
  put(text.data() + run, end - run);
  if (spaceLast) edge(text.back());
  return out;
}

std::string PercentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Both digits must lie inside the text, so a "%4" at the end is copied as it is. Each escape
    // is decoded once: "%2541" gives "%41".
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

char* PutPercentEncodedPath(char* out, std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const char c : path) {
    if (IsAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
      *out++ = c;
    } else {
      // As a signed char, a byte above 0x7F would be negative and index outside kHex; 0xE9 becomes
      // "%E9". A "%" is itself encoded, as "%25", which lets PercentDecode restore the path
      // exactly.
      const auto byte = static_cast<unsigned char>(c);
      *out++ = '%';
      *out++ = kHex[byte >> 4];
      *out++ = kHex[byte & 0xF];
    }
  }
  return out;
}

// The result views the caller's bytes and lives no longer than they do; text of nothing but space
// comes back empty.
std::string_view TrimHtmlSpace(std::string_view text) {
  while (!text.empty() && IsHtmlSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsHtmlSpace(text.back())) text.remove_suffix(1);
  return text;
}
