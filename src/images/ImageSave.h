#pragma once
// Scaled copies of a picture, written beside it as JPEG or PNG.
//
// The source file is only read. The copy replaces any file of its name as a
// whole: it is written to a temporary file in the same folder, synced and
// renamed over the old one, so a failure leaves the old copy (or none) in
// place, never half a picture. A copy whose name leads back to the source
// itself (through a symbolic link) is refused.
//
// A copy is upright: a camera's orientation tag is applied, and the copy
// carries none. Its memory is bounded as far as the source's format
// allows: a colour JPEG or a PNG that is not interlaced goes from file to
// copy a band of rows at a time on two threads, never held whole (a photo
// to be turned is held once, at the copy's size); other formats are read
// whole by Qt, within the decode limit (ImageDecode.h). A source or copy
// beyond that limit is refused.

#include <string>

struct ImageSaveResult {
  bool ok = false;
  std::string error;       // what went wrong and with which file, when !ok
  std::string outputPath;  // the copy's path (also when writing it failed)
  int width = 0;           // of the copy
  int height = 0;
};

// The picture at `path` scaled to `percent` percent (see ScaledLength) with
// the linear filter and written as "<name>-j1.jpg" beside it: colour,
// progressive, at `quality` on the usual 1 to 100 scale. Transparent parts
// are laid on white, as JPEG keeps no transparency. The picture's colour
// profile goes along.
ImageSaveResult SaveJpeg(const std::string& path, int percent, int quality);

// The same as "<name>-p1.png": 8 bits per sample, red-green-blue without
// transparency (transparent parts on white), no colour profile or text,
// deflated at the strongest level.
ImageSaveResult SavePng(const std::string& path, int percent);
