// Times the picture paths on a generated 6000 × 4000 photo: showing it on a
// full-HD viewer (decode at a reduced size, then scale to the drawn size),
// the whole decode for comparison, and a half-size JPEG copy.
// Run by hand: bench_images [width height]

#include <QCoreApplication>
#include <QImage>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>

#include "images/ImageDecode.h"
#include "images/ImageSave.h"
#include "images/Resample.h"

#include "../tests/support/PhotoFixture.h"

namespace {

using Clock = std::chrono::steady_clock;

// Wall time, and the process's own CPU time beside it: on a busy machine
// the second is the steadier figure.
struct Timer {
  Clock::time_point wall = Clock::now();
  std::clock_t cpu = std::clock();
  void print(const char* what, const char* detail) const {
    const double wallMs = std::chrono::duration<double, std::milli>(Clock::now() - wall).count();
    const double cpuMs = 1000.0 * static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC;
    std::printf("%-30s %8.1f ms  (cpu %8.1f ms)%s\n", what, wallMs, cpuMs, detail);
  }
};

// Gradients with noise: JPEG cannot squeeze it to nothing, as with a photo.
QImage MakePhoto(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  std::mt19937 random(5);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      const int noise = static_cast<int>(random() % 24);
      row[x] = qRgb((x * 200 / width + noise) & 255, (y * 200 / height + noise) & 255,
                    ((x + y) / 16 % 2) * 120 + noise);
    }
  }
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int width = argc > 2 ? std::atoi(argv[1]) : 6000;
  const int height = argc > 2 ? std::atoi(argv[2]) : 4000;
  QTemporaryDir dir;
  const QString photo = dir.filePath(QStringLiteral("photo.jpg"));
  {
    QImageWriter writer(photo, "jpeg");
    writer.setQuality(90);
    if (!writer.write(MakePhoto(width, height))) {
      std::fprintf(stderr, "could not write the test photo\n");
      return 1;
    }
  }
  std::printf("%d x %d JPEG, %lld bytes\n", width, height, static_cast<long long>(QFileInfo(photo).size()));
  const std::string path = photo.toStdString();

  for (int round = 0; round < 3; ++round) {
    Timer timer;
    const ViewerPicture picture = DecodeForViewer(path, 1920, 1080);
    char detail[64];
    std::snprintf(detail, sizeof detail, "  drawn %d x %d", picture.image.width(), picture.image.height());
    timer.print("DecodeForViewer 1920x1080", detail);
  }

  // The scaling share of the viewer's time.
  const QImage reduced = MakePhoto(2250, 1500);
  Timer timer;
  const QImage drawn = ResampleLinear(reduced, 1620, 1080);
  timer.print("ResampleLinear 2250 to 1620", "");

  timer = Timer();
  const DecodedImage whole = DecodeImage(path);
  timer.print("DecodeImage (whole)", "");
  timer = Timer();
  const QImage half = ResampleLinear(whole.image, width / 2, height / 2);
  timer.print("ResampleLinear to half", "");

  for (int round = 0; round < 2; ++round) {
    timer = Timer();
    const ImageSaveResult saved = SaveJpeg(path, 50, 92);
    timer.print("SaveJpeg 50 %, quality 92", saved.ok ? "" : "  FAILED");
  }
  timer = Timer();
  const ImageSaveResult png = SavePng(path, 50);
  timer.print("SavePng 50 %", png.ok ? "" : "  FAILED");

  // The same photo as a phone stores a portrait: tagged to be turned.
  const QString turned = dir.filePath(QStringLiteral("turned.jpg"));
  {
    QFile in(photo);
    QFile out(turned);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly) ||
        out.write(WithOrientation(in.readAll(), 6)) < 0)
      return 1;
  }
  for (int round = 0; round < 3; ++round) {
    timer = Timer();
    const ViewerPicture picture = DecodeForViewer(turned.toStdString(), 1920, 1080);
    char detail[64];
    std::snprintf(detail, sizeof detail, "  drawn %d x %d", picture.image.width(), picture.image.height());
    timer.print("DecodeForViewer 1920x1080, turned", detail);
  }
  for (int round = 0; round < 2; ++round) {
    timer = Timer();
    const ImageSaveResult saved = SaveJpeg(turned.toStdString(), 50, 92);
    timer.print("SaveJpeg 50 %, quality 92, turned", saved.ok ? "" : "  FAILED");
  }
  return 0;
}
