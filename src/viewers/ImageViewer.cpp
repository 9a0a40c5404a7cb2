/*
 * Pure functions without shared state: they fit a picture into a view, word its caption, recognise
 * image paths, and turn clicks and wheel turns into actions that the caller carries out.
 */
#include "viewers/ImageViewer.h"

#include <algorithm>

#include "explorer/FileTypes.h"

namespace {
constexpr int kCloseCorner = 60;
constexpr std::string_view kGap = "    /    ";
}  // namespace

std::optional<ImageFit> FitImage(int srcW, int srcH, int viewW, int viewH) {
  if (srcW <= 0 || srcH <= 0 || viewW <= 0 || viewH <= 0) return std::nullopt;
  // The product is formed in 64 bits before dividing, so large sizes do not overflow. For 4000 ×
  // 3000 on 1920 × 1080, fitW is 1440; as 1920 is not below that, the picture becomes 1440 × 1080
  // at x 240, y 0.
  const std::int64_t fitW = std::int64_t{srcW} * viewH / srcH;
  const std::int64_t fitH = std::int64_t{viewW} * srcH / srcW;
  ImageFit fit;
  if (viewW < fitW) {
    fit.width = viewW;
    fit.height = static_cast<int>(std::max<std::int64_t>(fitH, 1));
  } else {
    fit.width = static_cast<int>(std::max<std::int64_t>(fitW, 1));
    fit.height = viewH;
  }
  fit.x = (viewW - fit.width) / 2;
  fit.y = (viewH - fit.height) / 2;
  return fit;
}

std::string ImageCaption(const ImageCaptionFacts& facts) {
  std::string text = "  ";
  text += facts.name;
  text += kGap;
  if (facts.loading) {
    text += "Loading";
  } else {
    text += std::to_string(facts.width);
    text += 'x';
    text += std::to_string(facts.height);
  }
  text += kGap;
  text += facts.sizeText;
  text += kGap;
  text += facts.dateText;
  text += "  =  ";
  text += std::to_string(facts.days);
  text += " days ago";
  text += kGap;
  // Rows count from 0, the caption from 1.
  text += std::to_string(facts.row + 1);
  text += " of ";
  text += std::to_string(facts.count);
  text += ' ';
  return text;
}

bool IsImagePath(std::string_view path, bool isFolder) {
  if (isFolder) return false;
  return IsOneOf(ExtensionOf(path), ImageExts);
}

ViewerAction ImageViewerClickAction(ViewerButton button, int x, int y, int width) {
  switch (button) {
    case ViewerButton::Middle:
      return ViewerAction::Close;
    case ViewerButton::Right:
      return ViewerAction::Random;
    case ViewerButton::Left:
      // Tested before the halves, since the corner would otherwise step forward. At width 1920 it
      // covers x from 1861 and y up to 59.
      if (x > width - kCloseCorner && y < kCloseCorner) return ViewerAction::Close;
      return x < width / 2 ? ViewerAction::Previous : ViewerAction::Next;
    case ViewerButton::Other:
      break;
  }
  return ViewerAction::None;
}

ViewerAction ImageViewerWheelAction(int delta) {
  if (delta > 0) return ViewerAction::Previous;
  if (delta < 0) return ViewerAction::Next;
  return ViewerAction::None;
}
