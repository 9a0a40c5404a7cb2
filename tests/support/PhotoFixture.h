#pragma once
// Photos as phones store them: the pixels sideways, with an EXIF note of
// how to turn them (orientation 1 to 8), made from an upright picture.

#include <QByteArray>
#include <QImage>

// `jpeg` with an EXIF marker holding `orientation`, in the TIFF byte order
// a camera chose (Motorola or Intel).
inline QByteArray WithOrientation(const QByteArray& jpeg, int orientation, bool bigEndian = true) {
  const QByteArray tiff = bigEndian ? QByteArray::fromHex("4d4d002a00000008"      // "MM", 42, folder at 8
                                                          "0001"                  // one entry:
                                                          "0112000300000001")     // orientation, short, 1
                                                          + QByteArray::fromHex("00") + char(orientation) +
                                                          QByteArray::fromHex("0000" "00000000")
                                    : QByteArray::fromHex("49492a0008000000"      // "II", 42, folder at 8
                                                          "0100"                  // one entry:
                                                          "1201030001000000")     // orientation, short, 1
                                                          + char(orientation) +
                                                          QByteArray::fromHex("00" "0000" "00000000");
  const QByteArray body = QByteArray("Exif\0\0", 6) + tiff;
  const int length = static_cast<int>(body.size()) + 2;
  const QByteArray app1 = QByteArray::fromHex("ffe1") + char(length >> 8) + char(length & 0xFF) + body;
  return jpeg.left(2) + app1 + jpeg.mid(2);
}

// The pixels a camera stores for the upright picture `upright` when it
// notes `orientation`: turning them by that note gives `upright` back.
inline QImage StoredFor(const QImage& upright, int orientation) {
  const int w = upright.width();
  const int h = upright.height();
  const bool swapped = orientation >= 5;
  QImage stored(swapped ? h : w, swapped ? w : h, upright.format());
  for (int y = 0; y < stored.height(); ++y)
    for (int x = 0; x < stored.width(); ++x) {
      int ux = x;
      int uy = y;
      switch (orientation) {
        case 2: ux = w - 1 - x; break;
        case 3: ux = w - 1 - x; uy = h - 1 - y; break;
        case 4: uy = h - 1 - y; break;
        case 5: ux = y; uy = x; break;
        case 6: ux = w - 1 - y; uy = x; break;
        case 7: ux = w - 1 - y; uy = h - 1 - x; break;
        case 8: ux = y; uy = h - 1 - x; break;
        default: break;
      }
      stored.setPixel(x, y, upright.pixel(ux, uy));
    }
  return stored;
}
