/*
 * Turns mouse, wheel and stepping requests into a new selection in the file list and a picture
 * drawn on the viewer's surface. A step first computes the rows to pass, then moves the selection,
 * and opens the viewer only if the last row is an image. Opening sizes the window, shows the
 * layer, paints a loading caption and hands the decoding to a worker, whose returned function
 * paints the result on the window's thread. The caption is built from the explorer's selection, so
 * the selection must be moved before a picture is opened.
 */
#include "viewers/ui/ImageViewerOps.h"

#include <QFontMetrics>
#include <QPainter>

#include "app/ui/Form1.h"
#include "app/ui/Layers.h"
#include "explorer/ExplorerNav.h"
#include "explorer/FileRecord.h"
#include "explorer/FileTime.h"
#include "explorer/SizeText.h"
#include "explorer/ui/FileListOps.h"
#include "images/ImageDecode.h"
#include "platform/qt/QtText.h"
#include "view/ui/ListPainter.h"
#include "viewers/ImageStepping.h"
#include "viewers/ImageViewer.h"
#include "viewers/ui/ViewerLoad.h"

namespace {

bool ExplorerShown(const TForm1& form) { return LayerShown(form, Layer::Explorer); }

// The returned predicate refers to the list instead of copying it, so it must not outlive the
// list. It is called only with rows from 0 to count - 1, which the indexing relies on.
RowIsImage ImageRowsOf(const FileLines& list) {
  return [&list](int row) {
    const FileFields fields = SplitFileLine(list[static_cast<size_t>(row)]);
    return IsImagePath(fields.Path, IsFolderSize(fields.Size));
  };
}

// Selects the last row of `steps` with the list scrolled as if every row had
// been selected in turn, then opens it when it is a picture.
void FollowSteps(TForm1& form, const ImageSteps& steps) {
  if (steps.rows.empty()) return;
  AppState& state = form.state;
  // Passed rows only move FileTop, each from the value the row before left. Selecting them one by
  // one would redraw the list each time; only the last row goes through SelectFileRow.
  for (size_t k = 0; k + 1 < steps.rows.size(); ++k)
    state.FileTop = FileScrollTop(steps.rows[k], state.FileTop, state.metrics.RowsPerPage);
  SelectFileRow(form, steps.rows.back());
  // ExplorerPath is read after SelectFileRow, so it names the row just reached and not the one the
  // step began from.
  if (steps.found) OpenImageViewer(form, state.ExplorerPath);
}

int SelectedFileRow(const TForm1& form) { return FindFileRow(form.state.FileList, form.state.ExplorerPath); }

void DrawCaption(TForm1& form, QImage& image, const std::string& caption) {
  // The caption is empty when the selection is not a row of FileList; then no box is painted
  // either.
  if (caption.empty()) return;
  const Settings& settings = form.state.settings;
  const QString text = toQString(caption);
  QPainter painter(&image);
  painter.setFont(form.ImageViewer->font());
  const QFontMetrics metrics(painter.font());
  // The box is as wide as the text and filled with ColorMain, which keeps the caption readable
  // over the picture.
  const QRect box(0, 0, metrics.horizontalAdvance(text), metrics.height());
  painter.fillRect(box, ToQColor(settings.ColorMain));
  painter.setPen(ToQColor(settings.ColorMainText));
  painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, text);
}

void Act(TForm1& form, ViewerAction action) {
  switch (action) {
    case ViewerAction::Close:
      CloseViewers(form);
      break;
    case ViewerAction::Previous:
      PrevImage(form);
      break;
    case ViewerAction::Next:
      NextImage(form);
      break;
    case ViewerAction::Random:
      RandomImage(form);
      break;
    case ViewerAction::None:
      break;
  }
}

ViewerButton ViewerButtonOf(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton:
      return ViewerButton::Left;
    case Qt::MiddleButton:
      return ViewerButton::Middle;
    case Qt::RightButton:
      return ViewerButton::Right;
    default:
      return ViewerButton::Other;
  }
}

}  // namespace

void PrepareImageWindow(TForm1& form) {
  const ScreenRect area = form.desktop.screen->workArea();
  // Only the height decides: a window as tall as the work area keeps its size even if it is
  // narrower.
  if (form.height() >= area.height) return;
  form.ImageViewer->setImageSize(area.width, area.height);
  // Within the work area, as the window's other sizes are placed.
  form.setGeometry(area.x, area.y, area.width, area.height);
}

std::string ImageViewerCaption(const TForm1& form, const std::string& path, std::optional<QSize> source) {
  const AppState& state = form.state;
  const int row = SelectedFileRow(form);
  // Without this test a selection missing from the list would index FileList with a negative row.
  if (row < 0) return {};
  const FileFields fields = SplitFileLine(state.FileList[static_cast<size_t>(row)]);
  const std::int64_t time = ReadFileNumber(fields.Time);
  // The size and date texts are kept in named strings because the facts hold only views of them,
  // which must stay valid until ImageCaption has built its result.
  const std::string sizeText = SizeText(ReadFileNumber(fields.Size));
  const std::string dateText = LocalDateText(time);
  ImageCaptionFacts facts;
  facts.name = NamePart(path);
  facts.loading = !source;
  if (source) {
    // A default QSize is -1 by -1; a negative size is shown as 0.
    facts.width = std::max(source->width(), 0);
    facts.height = std::max(source->height(), 0);
  }
  facts.sizeText = sizeText;
  facts.dateText = dateText;
  facts.days = WholeDaysBetween(NowMs(), time);
  facts.row = row;
  facts.count = static_cast<int>(state.FileList.size());
  return ImageCaption(facts);
}

void ShowImage(TForm1& form, const std::string& path, int width, int height) {
  ImageSurface& viewer = *form.ImageViewer;
  viewer.setImageSize(width, height);
  QImage& image = viewer.image();
  image.fill(ToQColor(form.state.settings.ColorMain));
  DrawCaption(form, image, ImageViewerCaption(form, path, std::nullopt));
  viewer.update();

  // The worker may not touch the surface, so its size is taken here and captured by value.
  const int w = image.width();
  const int h = image.height();
  LoadForViewer(form, [&form, path, w, h](std::stop_token stop) -> std::function<void()> {
    // Shared ownership lets the returned function be copied without copying the decoded pixels.
    auto picture = std::make_shared<const ViewerPicture>(DecodeForViewer(path, w, h, stop));
    return [&form, path, picture] {
      ImageSurface& surface = *form.ImageViewer;
      QImage& shown = surface.image();
      // Filling again wipes the loading caption, which would otherwise show through beside the
      // picture. If decoding failed, only this background and the new caption remain.
      shown.fill(ToQColor(form.state.settings.ColorMain));
      if (picture->ok()) {
        QPainter painter(&shown);
        painter.drawImage(picture->fit.x, picture->fit.y, picture->image);
      }
      // Drawn after the picture so that it lies on top of it.
      DrawCaption(form, shown, ImageViewerCaption(form, path, picture->sourceSize));
      surface.update();
    };
  });
}

void OpenImageViewer(TForm1& form, const std::string& path) {
  PrepareImageWindow(form);
  ShowLayer(form, Layer::ImageViewer, true);
  // The size is read last because PrepareImageWindow may have enlarged the surface.
  ShowImage(form, path, form.ImageViewer->width(), form.ImageViewer->height());
}

void NextImage(TForm1& form) {
  if (!ExplorerShown(form)) return;
  const FileLines& list = form.state.FileList;
  // All steps are worked out before FollowSteps changes the selection, so the start row stays
  // fixed during the walk.
  FollowSteps(form, NextImageRows(SelectedFileRow(form), static_cast<int>(list.size()), ImageRowsOf(list)));
}

void PrevImage(TForm1& form) {
  if (!ExplorerShown(form)) return;
  const FileLines& list = form.state.FileList;
  FollowSteps(form, PrevImageRows(SelectedFileRow(form), static_cast<int>(list.size()), ImageRowsOf(list)));
}

void RandomImage(TForm1& form) {
  if (!ExplorerShown(form)) return;
  const FileLines& list = form.state.FileList;
  // Each draw advances state.random, so repeated calls continue one sequence.
  FollowSteps(form, RandomImageRows(static_cast<int>(list.size()), ImageRowsOf(list), form.state.random));
}

void ImageViewerMouseDown(TForm1& form, Qt::MouseButton button, QPoint pos) {
  Act(form, ImageViewerClickAction(ViewerButtonOf(button), pos.x(), pos.y(), form.ImageViewer->width()));
}

void ImageViewerMouseWheel(TForm1& form, int delta) { Act(form, ImageViewerWheelAction(delta)); }
