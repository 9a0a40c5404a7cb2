// The explorer on the window, and the routines behind the file panel's MD5,
// the image viewer and the image converter.

#include <QCoreApplication>
#include <cstdio>

#include "BenchWindow.h"
#include "Measures.h"
#include "explorer/FileDigest.h"
#include "explorer/FileOrder.h"
#include "explorer/ui/FileListOps.h"
#include "images/ImageDecode.h"
#include "images/ImageSave.h"

namespace {

// A listing runs in the background: done when its rows are shown.
void ListAndWait(TForm1& form, const std::string& folder) {
  ListFolder(form, folder, "");
  while (ExplorerReading(form)) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

std::function<std::optional<double>()> Ls(const std::string& folder) {
  return [folder] { return TimeCommand({"ls", "-l", folder}, {"LC_ALL=C"}); };
}

void ListMeasures(Suite& suite) {
  const BenchData& d = suite.data;
  if (!suite.wants("list_100k_files") && !suite.wants("list_10k_files")) return;
  BenchWindow window(ProgramFolder(d, "explorer", d.starter));
  window.start();
  window.quiet();
  TForm1& form = window.form();
  if (suite.wants("list_100k_files")) {
    const Samples s = Interleave(
        suite.runs, [&] { return Timed([&] { ListAndWait(form, d.files100k); }); }, Ls(d.files100k));
    suite.times.push_back({"list_100k_files",
                           "ListFolder, 100,000 files (file system order)",
                           Median(s.ours),
                           Median(s.ref),
                           {0, 0.5}});
  }
  if (suite.wants("list_10k_files")) {
    // Above 5,000 files a listing keeps the file system's order; this one
    // is then put in name order as the sort buttons re-sort a listing.
    const auto sorted = [&] {
      return Timed([&] {
        ListAndWait(form, d.files10k);
        SortFileLines(form.state.FileList, FileOrder::Name);
        SelectFileRow(form, FindFileRow(form.state.FileList, form.state.ExplorerPath));
      });
    };
    const Samples s = Interleave(suite.runs, sorted, Ls(d.files10k));
    suite.times.push_back(
        {"list_10k_files", "ListFolder + name order, 10,000 files", Median(s.ours), Median(s.ref), {0, 0.8}});
  }
}

void DigestMeasure(Suite& suite) {
  if (!suite.wants("md5_1g")) return;
  const std::string& big = suite.data.big;
  const auto ours = [&] {
    return Timed([&] {
      if (!Md5OfFile(big, RealFileSystem()).Ok) std::fprintf(stderr, "md5 of %s failed\n", big.c_str());
    });
  };
  const Samples s = Interleave(suite.runs, ours, [&] { return TimeCommand({"md5sum", big}); });
  suite.times.push_back({"md5_1g", "Md5OfFile of 1 GiB", Median(s.ours), Median(s.ref), {0, 1.05}});
}

// The photo as a camera stores it upright, and as a phone stores a
// portrait (turned by its tag): each shown and copied beside the vips tools
// (vipsthumbnail turns it by the tag too; vips resize keeps the tag).
void ImageMeasures(Suite& suite) {
  const BenchData& d = suite.data;
  const struct {
    const char* suffix;
    const std::string& photo;
  } photos[] = {{"", d.photo}, {"_turned", d.photoTurned}};
  for (const auto& [suffix, photo] : photos) {
    const std::string view = std::string("view_24mp") + suffix;
    if (suite.wants(view)) {
      // vipsthumbnail reads -o as a name pattern in the input's folder (a
      // relative path, such as the default build/bench-data, would be taken
      // twice), so the bare name puts the thumbnail beside the photo.
      const std::string thumb = "vipsthumbnail-out.jpg";
      const auto ours = [&] {
        return Timed([&] {
          if (!DecodeForViewer(photo, 1920, 1080).ok()) std::fprintf(stderr, "viewer decode failed\n");
        });
      };
      const Samples s = Interleave(suite.runs, ours, [&] {
        return TimeCommand({"vipsthumbnail", photo, "--size", "1920x1080", "-o", thumb});
      });
      suite.times.push_back({view,
                             *suffix ? "DecodeForViewer 6000x4000 JPEG turned upright on 1920x1080"
                                     : "DecodeForViewer 6000x4000 JPEG on 1920x1080",
                             Median(s.ours),
                             Median(s.ref),
                             {0, 1.0}});
    }
    const std::string copy = std::string("jpeg_50pct") + suffix;
    if (suite.wants(copy)) {
      const std::string out = d.folder + "vips-resize-out.jpg[Q=92,interlace]";
      const auto ours = [&] {
        return Timed([&] {
          if (!SaveJpeg(photo, 50, 92).ok) std::fprintf(stderr, "SaveJpeg failed\n");
        });
      };
      const Samples s = Interleave(suite.runs, ours, [&] {
        return TimeCommand({"vips", "resize", photo, out, "0.5", "--kernel", "linear"});
      });
      suite.times.push_back({copy,
                             *suffix ? "SaveJpeg at 50 %, quality 92, progressive, turned upright"
                                     : "SaveJpeg at 50 %, quality 92, progressive",
                             Median(s.ours),
                             Median(s.ref),
                             {0, 1.2}});
    }
  }
}

}  // namespace

void MeasureFiles(Suite& suite) {
  ListMeasures(suite);
  DigestMeasure(suite);
  ImageMeasures(suite);
}
