#pragma once
// The image viewer's arithmetic and decisions: where a picture is drawn,
// what its caption says and what a click or the wheel asks for.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Where a picture of srcW × srcH lands on a viewer of viewW × viewH: scaled
// to touch two opposite edges (small pictures are enlarged too), keeping its
// proportions by truncating 64-bit integer arithmetic, and centred.
struct ImageFit {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// Empty when any of the four sizes is 0 or less: there is nothing to draw.
// A picture so long and thin that one side would scale to 0 pixels is
// drawn 1 pixel thick rather than vanish.
std::optional<ImageFit> FitImage(int srcW, int srcH, int viewW, int viewH);

// What the caption line tells about the picture shown, as the explorer
// already words it: the size text of the entry and its modification date
// ("yyyy.mm.dd") and age in whole days.
struct ImageCaptionFacts {
  std::string_view name;  // the file name, without its folder
  int width = 0;          // of the decoded picture
  int height = 0;
  bool loading = false;   // not decoded yet: "Loading" stands for the size
  std::string_view sizeText;
  std::string_view dateText;
  std::int64_t days = 0;
  int row = 0;    // FileList row of the picture, from 0
  int count = 0;  // rows in FileList
};

// The caption drawn at the top left, for example
// "  cat.jpg    /    4000x3000    /    2.10 MB    /    2023.04.01  =  12 days ago    /    3 of 12 ",
// or "  cat.jpg    /    Loading    /    2.10 MB ..." while it is decoded.
std::string ImageCaption(const ImageCaptionFacts& facts);

// Whether a path names an image the viewer opens: its file name's
// extension is one of the image endings. Folders are no images, whatever
// their name; the caller says whether the path is one.
bool IsImagePath(std::string_view path, bool isFolder);

enum class ViewerButton { Left, Middle, Right, Other };
enum class ViewerAction { None, Close, Previous, Next, Random };

// A press on the viewer of the given width: middle closes, right shows a
// random image; left closes in the 60 × 60 corner at the top right,
// steps back on the left half and forward on the right half.
ViewerAction ImageViewerClickAction(ViewerButton button, int x, int y, int width);

// Wheel away from the user steps back, towards the user forward.
ViewerAction ImageViewerWheelAction(int delta);
