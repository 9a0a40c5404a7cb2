#pragma once
// Row selection and scrolling arithmetic of the drawn bookmark list.

// i wrapped into 0..count-1: past the end gives 0, below 0 gives count-1.
int WrapRow(int i, int count);

// ListTop after selecting row i: unchanged while i stays within
// ListTop .. ListTop + round(0.85 * RowsPerPage), else i - 8.
int ScrollTopForRow(int i, int listTop, int rowsPerPage);

// ListTop as drawn: at most count - 10, at least 0.
int ClampListTop(int listTop, int count);

// Index of the last row drawn from ListTop (inclusive).
int LastDrawnRow(int listTop, int rowsPerPage, int count);

// Top of the scroll marker for an image of height h.
int ScrollMarkerTop(int h, int listTop, int count);

// The row a press in the scroll strip at y jumps to; the caller scrolls only
// when the result is below count - 1.
int ScrollStripRow(int y, int count, int h);
