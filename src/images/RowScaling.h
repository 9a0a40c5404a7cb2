#pragma once
// A picture scaled on its way from a row reader, a band of rows at a time.

#include <QImage>
#include <QSize>
#include <cstdint>
#include <stop_token>
#include <string>
#include <vector>

#include "images/PictureRows.h"

// Rows of one width in one block of memory.
struct RowBlock {
  RowBlock(int count, size_t rowBytes);
  std::vector<std::uint8_t> pixels;
  std::vector<std::uint8_t*> rows;
};

// How many rows a band holds: enough that a read costs little per row.
inline constexpr int kBandRows = 16;

// Every row of `rows` scaled with the linear filter to `target` (as
// stored, not turned), as an image in the rows' layout (Format_RGB32, or
// Format_ARGB32_Premultiplied with transparency) carrying the file's
// colour profile. Only the target and a band of source rows are held. A
// null image, with `error` saying why, when the data is broken, memory
// runs out or `stop` is requested.
QImage ScaleRows(PictureRows& rows, QSize target, const std::stop_token& stop, std::string& error);
