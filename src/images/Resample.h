#pragma once
// Scaling pictures with a linear (triangle) filter, the one filter the
// viewer and the scaled copies use.

#include <QImage>

// `image` scaled to exactly width × height. Each target pixel is a weighted
// average of the source pixels around its centre, the weights falling
// linearly to zero at a distance of one target pixel (one source pixel when
// enlarging), so a shrunk picture averages every source pixel instead of
// skipping some. Edges repeat no pixels: weights outside the picture are
// left out and the rest renormalised.
//
// The result is Format_RGB32 for an opaque picture, else
// Format_ARGB32_Premultiplied, and keeps the source's colour space but none
// of its texts. A null image when `image` is null, a size is 0 or less, or
// memory runs out.
QImage ResampleLinear(const QImage& image, int width, int height);
