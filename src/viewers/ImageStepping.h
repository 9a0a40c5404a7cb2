#pragma once
// Which FileList rows the image viewer passes through when it steps to the
// next, previous or a random image. Only rows are decided here; the window
// selects them and opens the image.

#include <functional>
#include <random>
#include <vector>

// Whether FileList row i is an image the viewer opens (see IsImagePath).
using RowIsImage = std::function<bool(int row)>;

struct ImageSteps {
  // Every row selected on the way, in order; the selection ends on the last.
  // Empty when the list is too short to step through.
  std::vector<int> rows;
  // The last row is an image: open it. Otherwise nothing is opened.
  bool found = false;
};

// From the selected row `current` (-1 when the selection is not a row),
// select the next row, wrapping from the last row to the first, until an
// image turns up or `count` rows were tried; without an image the selection
// comes back to where it began. Lists of 2 rows or fewer are not stepped.
ImageSteps NextImageRows(int current, int count, const RowIsImage& isImage);

// The same towards the top, wrapping from the first row to the last.
ImageSteps PrevImageRows(int current, int count, const RowIsImage& isImage);

// Up to `count` rows drawn uniformly from 0 .. count - 1, until one is an
// image. With few images among many files every draw may miss; the
// selection then ends on the last row drawn.
ImageSteps RandomImageRows(int count, const RowIsImage& isImage, std::mt19937& random);
