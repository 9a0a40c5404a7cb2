#pragma once
// Files named like pictures that are not what they seem: a pipe, and small
// files that hold or claim enormous sizes. Made by the tests, in a few
// megabytes of disk and memory.

#include <sys/stat.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QString>
#include <vector>

#include "images/PngFiles.h"

// A named pipe: opening it for reading waits for a writer.
inline bool MakePipe(const QString& path) { return ::mkfifo(path.toLocal8Bit().constData(), 0600) == 0; }

// A PNG that really holds side × side black pixels, deflated to little.
inline bool WriteHugePng(const QString& path, int side) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  PngRowWriter writer(file, QSize(side, side), 9, 3780);
  const std::vector<std::uint8_t> row(static_cast<size_t>(side) * 4, 0);
  for (int y = 0; y < side; ++y) {
    const std::uint8_t* r = row.data();
    if (!writer.write(&r, 1)) return false;
  }
  return writer.finish();
}

// A small JPEG whose frame header claims side × side pixels; its data ends
// long before, as in a cut-off download.
inline bool WriteJpegClaiming(const QString& path, int side, bool progressive) {
  QImage image(64, 48, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setProgressiveScanWrite(progressive);
  if (!writer.write(image)) return false;
  const char frame = progressive ? '\xC2' : '\xC0';
  for (qsizetype at = 2; at + 9 < bytes.size() && bytes[at] == '\xFF';) {
    if (bytes[at + 1] == frame) {
      const char high = static_cast<char>(side >> 8);
      const char low = static_cast<char>(side & 0xFF);
      bytes[at + 5] = high;
      bytes[at + 6] = low;
      bytes[at + 7] = high;
      bytes[at + 8] = low;
      QFile file(path);
      return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }
    at += 2 + ((static_cast<uchar>(bytes[at + 2]) << 8) | static_cast<uchar>(bytes[at + 3]));
  }
  return false;
}
