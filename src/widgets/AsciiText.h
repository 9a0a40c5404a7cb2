#pragma once
// Plain ASCII text drawn from a table of its font's glyphs.
//
// A page of the bookmark list draws some two hundred texts per keystroke,
// and QPainter::drawText spent most of that time laying each one out again
// and blending its glyphs pixel by pixel through general code. Addresses,
// dates and counts are nearly always printable ASCII: for a font drawn
// without shaping, each character's advance, and each glyph's coverage at
// each fraction of a pixel it comes to stand at, are taken from Qt once per
// font and thread, and the text is then blended straight into the image, by
// the very arithmetic Qt's raster engine uses.

#include <string_view>

class QPainter;

// Draws `text` as QPainter::drawText(QPointF(x, baseline), text) does, the
// background box of the opaque mode included, when the painter draws on a
// 32-bit image without clipping, moved at most, in a font drawn without
// shaping (QFont::PreferNoShaping) and plain (no lines, no extra spacing,
// no capitals), whose own face has a glyph for every byte of `text`, each
// printable ASCII. Returns false, having drawn nothing, otherwise.
bool DrawAsciiText(QPainter& painter, int x, int baseline, std::string_view text);
