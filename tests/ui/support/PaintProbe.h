#pragma once
// What the painting tests share: settings whose colours all differ, the
// metrics of a 1536 x 864 window, and ways to read colours off an image.
// Built once into the window tests' support library (PaintProbe.cpp).

#include <QImage>
#include <QPair>
#include <QRect>

#include "settings/Metrics.h"
#include "settings/Settings.h"

// Every colour different, so a pixel tells which colour was drawn there.
Settings DistinctColors();

// The metrics of a 1536 x 864 window.
Metrics TestMetrics();

Color ColorAt(const QImage& image, int x, int y);
bool HasColor(const QImage& image, const QRect& region, Color color);
bool OnlyColor(const QImage& image, const QRect& region, Color color);

// Columns that hold anything other than `background` within the rows
// top..bottom-1: first and last, or -1 and -1 when there is none.
QPair<int, int> InkSpan(const QImage& image, int left, int right, int top, int bottom, Color background);
