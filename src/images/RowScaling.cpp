/*
 * Pulls a picture through a scaler in bands: each band is read into one reused block, its rows are
 * pushed one by one, and finished target rows are copied into the output image. A stop request is
 * noticed between bands, not within one.
 */
#include "images/RowScaling.h"

#include <QColorSpace>
#include <algorithm>
#include <cstring>
#include <new>

#include "images/Resample.h"

// `rows` points into `pixels`, so `pixels` must not be resized afterwards.
RowBlock::RowBlock(int count, size_t rowBytes) : pixels(rowBytes * static_cast<size_t>(count)) {
  for (int i = 0; i < count; ++i) rows.push_back(pixels.data() + rowBytes * static_cast<size_t>(i));
}

QImage ScaleRows(PictureRows& rows, QSize target, const std::stop_token& stop, std::string& error) {
  const QSize source = rows.size();
  if (source.isEmpty() || target.isEmpty()) {
    error = "nothing to scale";
    return {};
  }
  try {
    QImage out(target, rows.hasAlpha() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    // QImage reports failed memory as a null image; throwing sends it down the same path as the
    // vectors' failures.
    if (out.isNull()) throw std::bad_alloc();
    LinearRowScaler scaler(source, target);
    RowBlock band(kBandRows, static_cast<size_t>(source.width()) * 4);
    const size_t rowBytes = static_cast<size_t>(target.width()) * 4;
    int taken = 0;
    for (int y = 0; y < source.height();) {
      if (stop.stop_requested()) {
        error = "no longer wanted";
        return {};
      }
      // The last band may be short: 40 rows come as 16, 16 and 8.
      const int count = std::min(kBandRows, source.height() - y);
      if (!rows.read(band.rows.data(), count)) {
        error = rows.error();
        return {};
      }
      for (int i = 0; i < count; ++i) {
        // One push can complete no target row when shrinking, or several when enlarging, so take()
        // is called until it gives null.
        scaler.push(band.rows[static_cast<size_t>(i)]);
        while (const std::uint8_t* row = scaler.take()) std::memcpy(out.scanLine(taken++), row, rowBytes);
      }
      y += count;
    }
    const QByteArray icc = rows.iccProfile();
    if (!icc.isEmpty()) out.setColorSpace(QColorSpace::fromIccProfile(icc));
    return out;
  } catch (const std::bad_alloc&) {
    error = "not enough memory";
    return {};
  }
}
