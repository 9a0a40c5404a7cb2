#pragma once
// How a camera says a picture is to be turned: the EXIF orientation of a
// photo (1 to 8), which a phone writes instead of turning the pixels. The
// viewer and the scaled copies show every picture upright.

#include <QImage>
#include <QImageIOHandler>
#include <QSize>
#include <string_view>

// 1 upright as stored; 2 mirrored left to right; 3 turned half round; 4
// mirrored top to bottom; 5 mirrored along the main diagonal; 6 to be
// turned a quarter clockwise; 7 mirrored along the other diagonal; 8 to be
// turned a quarter anticlockwise.
using Orientation = int;
inline constexpr Orientation kUpright = 1;

// The orientation an APP1 marker's content (starting "Exif\0\0") gives;
// kUpright for anything else, a broken or missing entry, or a value out of
// range. Only the first folder of the TIFF structure is read, as cameras
// put it there.
Orientation ExifOrientation(std::string_view app1);

// The same, as Qt's readers report it (JPEG and TIFF).
Orientation OrientationOf(QImageIOHandler::Transformations transformation);

// Whether the upright picture has the stored one's sides exchanged (5 to 8).
bool SwapsSides(Orientation orientation);

// The size of the upright picture of a stored one of `stored` size; also
// the other way round.
QSize UprightSize(QSize stored, Orientation orientation);

// `stored` turned and mirrored so that it shows upright. Pixels are moved,
// never blended. A null image when memory runs out.
QImage Upright(const QImage& stored, Orientation orientation);
