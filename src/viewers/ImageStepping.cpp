/*
 * Lists the rows tried on the way to an image, in order, ending at the first row the predicate
 * accepts. Next and previous share one walk that differs only in the sign of its step.
 */
#include "viewers/ImageStepping.h"

#include "view/ListScroll.h"

namespace {
// Lists of this many rows or fewer are not stepped through.
constexpr int kFewestRowsToStep = 2;

ImageSteps Walk(int current, int count, int direction, const RowIsImage& isImage) {
  ImageSteps steps;
  if (count <= kFewestRowsToStep) return steps;
  steps.rows.reserve(16);
  int row = current;
  // With 5 rows, current 3 and direction +1 the rows tried are 4, 0, 1, 2, 3, so the start row
  // itself comes last.
  for (int attempt = 0; attempt < count; ++attempt) {
    row = WrapRow(row + direction, count);
    steps.rows.push_back(row);
    if (isImage(row)) {
      steps.found = true;
      break;
    }
  }
  return steps;
}
}  // namespace

ImageSteps NextImageRows(int current, int count, const RowIsImage& isImage) {
  return Walk(current, count, +1, isImage);
}

ImageSteps PrevImageRows(int current, int count, const RowIsImage& isImage) {
  return Walk(current, count, -1, isImage);
}

ImageSteps RandomImageRows(int count, const RowIsImage& isImage, std::mt19937& random) {
  ImageSteps steps;
  if (count <= kFewestRowsToStep) return steps;
  std::uniform_int_distribution<int> anyRow(0, count - 1);
  // Draws are independent: a row may repeat while others stay untried.
  for (int attempt = 0; attempt < count; ++attempt) {
    const int row = anyRow(random);
    steps.rows.push_back(row);
    if (isImage(row)) {
      steps.found = true;
      break;
    }
  }
  return steps;
}
