#pragma once
// Painting of the bookmark list and of notices onto the list images.

#include <QFont>
#include <QImage>
#include <string>

#include "app/AppState.h"

// Redraws the whole bookmark list on `image` with the list font: rows from
// state.ListTop (clamped and stored back), the selected rows bold and
// underlined, folder rows indented under their parent, the scroll strip.
void DrawList(QImage& image, const QFont& listFont, AppState& state);

// A box with `text` in the middle of `image`, until the image is redrawn.
void DrawNotice(QImage& image, const QFont& windowFont, const AppState& state, const std::string& text);

// QColor of a stored colour value (red in the low byte).
QColor ToQColor(Color color);
