#pragma once
// Painting of the explorer's file list onto its image.

#include <QFont>
#include <QImage>
#include <cstdint>

#include "app/AppState.h"

// Redraws the whole file list on `image` with the list font: rows from
// state.FileTop (clamped and stored back), each with its number and its
// name, size and age coloured by kind; the entry at ExplorerPath bold and
// underlined in ColorLine; separators in ColorRow unless it equals ColorMain;
// the scroll strip. The strip spans the top `visibleHeight` pixels, the part
// of the image the window shows, so its marker never hides below the edge.
// Ages count whole days up to `nowMs`.
void DrawFileList(QImage& image, const QFont& listFont, AppState& state, int visibleHeight,
                  std::int64_t nowMs);
