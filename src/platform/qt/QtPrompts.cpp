/*
 * Shows modal Qt dialogs and turns their results into plain values, with nullopt for a cancel.
 * Text crosses the border as UTF-8. Numbers, texts, colours and fonts use Qt's ready-made dialogs,
 * while files and folders share one path through FolderChooser, which gets the real file system
 * and a job runner kept between calls.
 */
#include "platform/qt/QtPrompts.h"

#include <QApplication>
#include <QColor>
#include <QColorDialog>
#include <QDir>
#include <QFont>
#include <QFontDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>

#include "app/JobRunner.h"
#include "platform/FileSystem.h"
#include "platform/qt/QtText.h"
#include "widgets/FolderChooser.h"

std::optional<int> QtPrompts::askNumber(const std::string& title, const std::string& prompt, int value,
                                        int min, int max) {
  bool ok = false;
  const int chosen =
      QInputDialog::getInt(parent_, toQString(title), toQString(prompt), value, min, max, 1, &ok);
  // On a cancel getInt returns the starting value, so only the flag tells it from an accepted
  // number.
  if (!ok) return std::nullopt;
  return chosen;
}

std::optional<std::string> QtPrompts::askText(const std::string& title, const std::string& prompt,
                                              const std::string& value) {
  bool ok = false;
  const QString chosen = QInputDialog::getText(parent_, toQString(title), toQString(prompt),
                                               QLineEdit::Normal, toQString(value), &ok);
  // An empty text that was accepted is returned as an empty string, distinct from a cancel.
  if (!ok) return std::nullopt;
  return toUtf8(chosen);
}

void QtPrompts::message(const std::string& text) {
  QMessageBox::information(parent_, QGuiApplication::applicationDisplayName(), toQString(text));
}

std::optional<std::uint32_t> QtPrompts::chooseColor(std::uint32_t initial) {
  // Red lies in the lowest byte, then green, then blue: 0x00332211 is red 0x11, green 0x22 and
  // blue 0x33. The top byte is ignored here and is zero in the result.
  const QColor start(static_cast<int>(initial & 0xFFu), static_cast<int>((initial >> 8) & 0xFFu),
                     static_cast<int>((initial >> 16) & 0xFFu));
  const QColor chosen = QColorDialog::getColor(start, parent_);
  // A cancelled colour dialog returns an invalid colour.
  if (!chosen.isValid()) return std::nullopt;
  return static_cast<std::uint32_t>(chosen.red()) | static_cast<std::uint32_t>(chosen.green()) << 8 |
         static_cast<std::uint32_t>(chosen.blue()) << 16;
}

std::optional<std::string> QtPrompts::chooseFont(const std::string& initialFamily) {
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, QFont(toQString(initialFamily)), parent_);
  if (!ok) return std::nullopt;
  // Only the family is kept; a size or style picked in the dialog is dropped.
  return toUtf8(chosen.family());
}

QtPrompts::QtPrompts(QWidget* parent) : parent_(parent) {}

// Defaulted here, where JobRunner.h is included: deleting a JobRunner needs its complete type.
QtPrompts::~QtPrompts() = default;

namespace {

// Where the boxes are centred, in the window's colours and font, when no
// parent was given: the active window, or the program's one window shown
// (a window never becomes active where no window manager runs).
QWidget* BoxParent(QWidget* given) {
  if (given != nullptr) return given;
  if (QWidget* active = QApplication::activeWindow()) return active;
  // The type test passes over visible top-level widgets such as popups, tooltips and dialogs.
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->isVisible() && window->windowType() == Qt::Window) return window;
  return nullptr;
}

}  // namespace

std::optional<std::string> QtPrompts::choosePath(const std::string& startDir, FolderChooser::Pick pick) {
  // Made at the first choice of a path and reused by later ones, for folders and files alike.
  if (!folderReader_) folderReader_ = std::make_unique<JobRunner>();
  // Where a file dialog would start: the working folder.
  const std::string start = startDir.empty() ? toUtf8(QDir::currentPath()) : startDir;
  return FolderChooser::Choose(RealFileSystem(), *folderReader_, start, BoxParent(parent_), pick);
}

std::optional<std::string> QtPrompts::chooseFolder(const std::string& startDir) {
  return choosePath(startDir, FolderChooser::Pick::Folder);
}

std::optional<std::string> QtPrompts::chooseFile(const std::string& startDir) {
  return choosePath(startDir, FolderChooser::Pick::File);
}
