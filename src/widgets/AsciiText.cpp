#include "widgets/AsciiText.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPointF>
#include <QRawFont>
#include <QRectF>
#include <QTransform>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "store/ByteWords.h"
#include "store/CpuFeatures.h"

#if TAGVANE_X86_VECTORS
#include <immintrin.h>
#endif

namespace {

constexpr int kFirst = 0x20;  // space
constexpr int kCount = 0x7F - kFirst;
// Glyph positions are kept in 64ths of a pixel, as Qt keeps them; a glyph
// may look different at each fraction.
constexpr int kFractions = 64;
// Glyphs of different shapes, drawn at every fraction to learn which
// fractions Qt draws alike.
constexpr std::string_view kProbes = "Wa1l";

// One glyph's coverage (0 to 255 per pixel) at one fraction, placed from
// the whole pixel left of its position and from the baseline.
struct GlyphMask {
  bool made = false;
  bool cut = false;  // reached the edge of the image it was drawn on: unusable
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> coverage;
};

// A font's printable ASCII as drawText lays it out and draws it, for a font
// drawn without shaping.
struct AsciiFont {
  QFont font;
  int dpi = 0;                  // of the devices drawn on: a font in points differs by it
  QPainter::RenderHints hints;  // of the painters drawing: they may change the glyphs
  bool usable = false;
  std::array<bool, kCount> inFace{};  // the face has the character's glyph
  std::array<qreal, kCount> advance{};
  std::vector<qreal> kerning;  // [first * kCount + second]; empty for none
  qreal ascent = 0;
  qreal descent = 0;
  // Qt draws a glyph at a few fractions of a pixel only (the steps), and
  // at the others as at one of those, or as at one a pixel on: for each
  // fraction, its step and the pixels it moves.
  struct Place {
    int step = 0;
    int shift = 0;
  };
  std::array<Place, kFractions> places{};
  std::vector<int> steps;        // the fraction each step draws at
  std::vector<GlyphMask> masks;  // [c * steps + step], made when first drawn

  GlyphMask& mask(int c, int step) {
    return masks[static_cast<size_t>(c) * steps.size() + static_cast<size_t>(step)];
  }
};

// The width of printable ASCII `text` as laid out from the table.
qreal Width(const AsciiFont& f, const QString& text) {
  qreal width = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const int c = text[i].unicode() - kFirst;
    width += f.advance[c];
    if (!f.kerning.empty() && i + 1 < text.size())
      width += f.kerning[c * kCount + text[i + 1].unicode() - kFirst];
  }
  return width;
}

GlyphMask MakeMask(const AsciiFont& f, int c, int fraction);

bool SameCoverage(const GlyphMask& a, const GlyphMask& b) {
  return a.top == b.top && a.width == b.width && a.height == b.height && a.coverage == b.coverage;
}

// Which fractions Qt draws alike: a fraction takes the step of an earlier
// one only where every probe agrees.
void FindPlaces(AsciiFont& f) {
  std::vector<std::array<GlyphMask, kProbes.size()>> stepMasks;
  for (int fraction = 0; fraction < kFractions; ++fraction) {
    std::array<GlyphMask, kProbes.size()> probed;
    for (size_t k = 0; k < kProbes.size(); ++k) probed[k] = MakeMask(f, kProbes[k] - kFirst, fraction);
    f.places[fraction] = {static_cast<int>(f.steps.size()), 0};
    for (size_t step = 0; step < f.steps.size(); ++step) {
      const int shift = probed[0].left - stepMasks[step][0].left;
      bool alike = true;
      for (size_t k = 0; k < kProbes.size() && alike; ++k)
        alike =
            SameCoverage(probed[k], stepMasks[step][k]) && probed[k].left - stepMasks[step][k].left == shift;
      if (alike) {
        f.places[fraction] = {static_cast<int>(step), shift};
        break;
      }
    }
    if (f.places[fraction].step == static_cast<int>(f.steps.size())) {
      f.steps.push_back(fraction);
      stepMasks.push_back(std::move(probed));
    }
  }
  f.masks.assign(kCount * f.steps.size(), GlyphMask());
  for (size_t step = 0; step < f.steps.size(); ++step)
    for (size_t k = 0; k < kProbes.size(); ++k)
      f.mask(kProbes[k] - kFirst, static_cast<int>(step)) = std::move(stepMasks[step][k]);
}

std::unique_ptr<AsciiFont> MakeAsciiFont(const QFont& font, int dpi, QPainter::RenderHints hints) {
  auto f = std::make_unique<AsciiFont>();
  f->font = font;
  f->dpi = dpi;
  f->hints = hints;
  const QRawFont raw = QRawFont::fromFont(font);
  if (!raw.isValid()) return f;
  QString chars;
  for (int c = kFirst; c < kFirst + kCount; ++c) chars += QChar(c);
  const QList<quint32> glyphs = raw.glyphIndexesForString(chars);
  if (glyphs.size() != kCount) return f;
  const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs, QRawFont::SeparateAdvances);
  for (int c = 0; c < kCount; ++c) {
    f->inFace[c] = glyphs[c] != 0;
    f->advance[c] = advances[c].x();
  }
  // Kerning moves a glyph's advance by what its pair with the next glyph
  // asks, one pair at a time: a text of each first glyph before every
  // second one gives them all.
  f->kerning.assign(kCount * kCount, 0);
  QList<quint32> pairs(2 * kCount);
  QString pairText;
  for (int first = 0; first < kCount; ++first) {
    for (int second = 0; second < kCount; ++second) {
      pairs[2 * second] = glyphs[first];
      pairs[2 * second + 1] = glyphs[second];
      if (f->inFace[first] && f->inFace[second]) {
        pairText += chars[first];
        pairText += chars[second];
      }
    }
    const QList<QPointF> kerned = raw.advancesForGlyphIndexes(pairs, QRawFont::KernedAdvances);
    for (int second = 0; second < kCount; ++second)
      f->kerning[first * kCount + second] = kerned[2 * second].x() - f->advance[first];
  }
  // Whether drawText kerns a font it does not shape depends on the font and
  // on Qt: its layout of every pair decides, and a width that neither way
  // gives leaves the font to drawText.
  const qreal laidOut = QFontMetricsF(font).horizontalAdvance(pairText);
  const qreal kernedWidth = Width(*f, pairText);
  std::vector<qreal> kerning = std::exchange(f->kerning, {});
  const qreal plainWidth = Width(*f, pairText);
  if (laidOut == kernedWidth && laidOut != plainWidth)
    f->kerning = std::move(kerning);
  else if (laidOut != plainWidth)
    return f;
  const QFontMetricsF metrics(font);
  f->ascent = metrics.ascent();
  f->descent = metrics.descent();
  for (const char probe : kProbes)
    if (!f->inFace[probe - kFirst]) return f;
  FindPlaces(*f);
  f->usable = true;
  return f;
}

// Character c at `fraction` 64ths right of a whole pixel, as drawText
// draws it alone: white on black gives its coverage in every channel.
GlyphMask MakeMask(const AsciiFont& f, int c, int fraction) {
  const int size = static_cast<int>(std::ceil(f.ascent + f.descent)) + 2;
  const int originX = 2 * size;
  const int baseline = 2 * size;
  QImage scratch(4 * size + static_cast<int>(std::ceil(f.advance[c])), 4 * size, QImage::Format_RGB32);
  const int dotsPerMeter = static_cast<int>(std::lround(f.dpi / 0.0254));
  scratch.setDotsPerMeterX(dotsPerMeter);
  scratch.setDotsPerMeterY(dotsPerMeter);
  scratch.fill(Qt::black);
  {
    QPainter painter(&scratch);
    painter.setRenderHints(f.hints);
    painter.setFont(f.font);
    painter.setPen(Qt::white);
    painter.drawText(QPointF(originX + fraction / qreal(kFractions), baseline), QString(QChar(kFirst + c)));
  }
  int left = scratch.width(), right = -1, top = scratch.height(), bottom = -1;
  for (int y = 0; y < scratch.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
    for (int x = 0; x < scratch.width(); ++x) {
      if (qRed(row[x]) == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  GlyphMask mask;
  mask.made = true;
  if (right < 0) return mask;  // a space
  mask.cut = left == 0 || top == 0 || right == scratch.width() - 1 || bottom == scratch.height() - 1;
  mask.left = left - originX;
  mask.top = top - baseline;
  mask.width = right - left + 1;
  mask.height = bottom - top + 1;
  mask.coverage.resize(static_cast<size_t>(mask.width * mask.height));
  for (int y = 0; y < mask.height; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(scratch.constScanLine(top + y));
    for (int x = 0; x < mask.width; ++x)
      mask.coverage[static_cast<size_t>(y * mask.width + x)] = static_cast<std::uint8_t>(qRed(row[left + x]));
  }
  return mask;
}

// Each thread draws with font data of its own, as QPainter does: the font
// engines behind a font are not shared between threads. What is left when
// the application has gone (the main thread's fonts, at exit) is left to
// the system rather than handed back to a font system already shut down.
struct ThreadFonts {
  std::vector<std::unique_ptr<AsciiFont>> fonts;
  AsciiFont* last = nullptr;
  ~ThreadFonts() {
    if (QCoreApplication::instance()) return;
    for (std::unique_ptr<AsciiFont>& f : fonts) (void)f.release();
  }
};

AsciiFont& AsciiFontOf(const QFont& font, int dpi, QPainter::RenderHints hints) {
  thread_local ThreadFonts own;
  const auto same = [&](const AsciiFont& f) { return f.dpi == dpi && f.hints == hints && f.font == font; };
  if (own.last && same(*own.last)) return *own.last;
  for (const auto& f : own.fonts)
    if (same(*f)) return *(own.last = f.get());
  // A few fonts are in use at a time; a settings change brings new ones.
  constexpr size_t kMostFonts = 8;
  if (own.fonts.size() >= kMostFonts) own.fonts.clear();
  own.fonts.push_back(MakeAsciiFont(font, dpi, hints));
  return *(own.last = own.fonts.back().get());
}

// What drawText would add to the glyphs of the font's face: lines through
// or under them, spacing, capitals, shaping.
bool DrawnAsGlyphsAlone(const QFont& font) {
  return (font.styleStrategy() & QFont::PreferNoShaping) && !font.underline() && !font.overline() &&
         !font.strikeOut() && font.capitalization() == QFont::MixedCase && font.letterSpacing() == 0 &&
         font.wordSpacing() == 0;
}

// Each colour channel of x times a / 255, rounded as the raster engine
// rounds it.
inline std::uint32_t ByteMul(std::uint32_t x, std::uint32_t a) {
  std::uint64_t t = ((std::uint64_t{x} | (std::uint64_t{x} << 24)) & 0x00ff00ff00ff00ffULL) * a;
  t = (t + ((t >> 8) & 0x00ff00ff00ff00ffULL) + 0x0080008000800080ULL) >> 8;
  t &= 0x00ff00ff00ff00ffULL;
  return static_cast<std::uint32_t>(t) | static_cast<std::uint32_t>(t >> 24);
}

// The pen over `n` pixels, as the raster engine blends a glyph's coverage:
// the pen times the coverage over what was there times the rest.
void BlendRowPlain(std::uint32_t* row, const std::uint8_t* cover, int n, std::uint32_t pen) {
  for (int x = 0; x < n; ++x) {
    const std::uint32_t a = cover[x];
    if (a == 0) continue;
    const std::uint32_t s = ByteMul(pen, a);
    row[x] = s + ByteMul(row[x], 255 - qAlpha(s));
  }
}

#if TAGVANE_X86_VECTORS
// Each 16-bit x times a / 255, rounded as ByteMul rounds it.
__attribute__((target("avx2"))) inline __m256i Mul(__m256i x, __m256i a) {
  const __m256i t = _mm256_mullo_epi16(x, a);
  return _mm256_srli_epi16(
      _mm256_add_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), _mm256_set1_epi16(0x80)), 8);
}

// The same, eight pixels a step, each channel in 16 bits: the same
// products, roundings and sums. A coverage of 0 leaves the pixel and one
// of 255 gives the pen, without a branch. The pen is opaque.
__attribute__((target("avx2"))) void BlendRowAvx2(std::uint32_t* row, const std::uint8_t* cover, int n,
                                                  std::uint32_t pen) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i full = _mm256_set1_epi16(255);
  const __m256i pens = _mm256_set1_epi32(static_cast<int>(pen));
  const __m256i penLow = _mm256_unpacklo_epi8(pens, zero);
  const __m256i penHigh = _mm256_unpackhi_epi8(pens, zero);

  int x = 0;
  for (; x + 8 <= n; x += 8) {
    const std::uint64_t eight = LoadWord(reinterpret_cast<const char*>(cover + x));
    if (eight == 0) continue;
    // Each pixel's coverage in its four channels.
    const __m256i a32 = _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<long long>(eight)));
    const __m256i a8 = _mm256_mullo_epi32(a32, _mm256_set1_epi32(0x01010101));
    const __m256i aLow = _mm256_unpacklo_epi8(a8, zero);
    const __m256i aHigh = _mm256_unpackhi_epi8(a8, zero);
    auto* at = reinterpret_cast<__m256i*>(row + x);
    const __m256i d = _mm256_loadu_si256(at);
    const __m256i low =
        _mm256_add_epi16(Mul(penLow, aLow), Mul(_mm256_unpacklo_epi8(d, zero), _mm256_sub_epi16(full, aLow)));
    const __m256i high = _mm256_add_epi16(Mul(penHigh, aHigh),
                                          Mul(_mm256_unpackhi_epi8(d, zero), _mm256_sub_epi16(full, aHigh)));
    _mm256_storeu_si256(at, _mm256_packus_epi16(low, high));
  }
  BlendRowPlain(row + x, cover + x, n - x, pen);
}
#endif

using BlendRow = void (*)(std::uint32_t*, const std::uint8_t*, int, std::uint32_t);

BlendRow ChooseBlendRow() {
#if TAGVANE_X86_VECTORS
  if (Cpu().avx2) return BlendRowAvx2;
#endif
  return BlendRowPlain;
}

struct Pixels {
  uchar* bits;
  qsizetype stride;
  int width;
  int height;
};

// The pen over the pixels of one glyph.
void Blend(const Pixels& image, int x0, int y0, const GlyphMask& mask, std::uint32_t pen) {
  static const BlendRow blendRow = ChooseBlendRow();
  const int fromX = std::max(0, -x0);
  const int toX = std::min(mask.width, image.width - x0);
  const int fromY = std::max(0, -y0);
  const int toY = std::min(mask.height, image.height - y0);
  if (fromX >= toX) return;
  for (int y = fromY; y < toY; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(image.bits + (y0 + y) * image.stride) + x0;
    blendRow(row + fromX, mask.coverage.data() + static_cast<size_t>(y * mask.width + fromX), toX - fromX,
             pen);
  }
}

}  // namespace

bool DrawAsciiText(QPainter& painter, int x, int baseline, std::string_view text) {
  if (text.empty()) return false;
  QPaintDevice* device = painter.device();
  if (!device || device->devType() != QInternal::Image || painter.hasClipping()) return false;
  auto& image = *static_cast<QImage*>(device);
  if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32_Premultiplied)
    return false;
  const QTransform transform = painter.transform();
  const int dx = static_cast<int>(transform.dx());
  const int dy = static_cast<int>(transform.dy());
  if (transform.type() > QTransform::TxTranslate || dx != transform.dx() || dy != transform.dy())
    return false;
  const QFont& font = painter.font();
  if (!DrawnAsGlyphsAlone(font)) return false;
  const QColor penColor = painter.pen().color();
  if (painter.pen().style() != Qt::SolidLine || penColor.alpha() != 255 ||
      painter.compositionMode() != QPainter::CompositionMode_SourceOver || painter.opacity() != 1)
    return false;
  AsciiFont& f = AsciiFontOf(font, device->logicalDpiY(), painter.renderHints());
  if (!f.usable) return false;

  // Each glyph's mask and where it goes, all found before anything is
  // drawn: a text any of whose glyphs cannot be drawn here is drawText's.
  struct Placed {
    const GlyphMask* mask;
    int x;
  };
  thread_local std::vector<Placed> placed;
  placed.clear();
  qreal at = 0;
  int previous = -1;
  for (const char byte : text) {
    const int c = static_cast<unsigned char>(byte) - kFirst;
    if (c < 0 || c >= kCount || !f.inFace[c]) return false;
    if (previous >= 0 && !f.kerning.empty()) at += f.kerning[previous * kCount + c];
    // Positions are whole 64ths: x is whole, and so are advances.
    const qreal position = x + at;
    int whole = static_cast<int>(std::floor(position));
    int fraction = static_cast<int>(std::lround((position - whole) * kFractions));
    if (fraction == kFractions) {
      whole += 1;
      fraction = 0;
    }
    const AsciiFont::Place place = f.places[fraction];
    GlyphMask& mask = f.mask(c, place.step);
    if (!mask.made) mask = MakeMask(f, c, f.steps[static_cast<size_t>(place.step)]);
    if (mask.cut) return false;
    placed.push_back({&mask, whole + place.shift + mask.left + dx});
    at += f.advance[c];
    previous = c;
  }
  if (painter.backgroundMode() == Qt::OpaqueMode)
    painter.fillRect(QRectF(x, baseline - f.ascent, at, f.ascent + f.descent), painter.background());

  const std::uint32_t pen = penColor.rgba();
  // bits() once: each call readies the image for writing anew.
  const Pixels pixels{image.bits(), image.bytesPerLine(), image.width(), image.height()};
  for (const Placed& glyph : placed)
    if (glyph.mask->width > 0) Blend(pixels, glyph.x, baseline + glyph.mask->top + dy, *glyph.mask, pen);
  return true;
}
