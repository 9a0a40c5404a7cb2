#pragma once
// A modal box to choose a folder: the folder's path in an editable line at
// the top, its subfolders below in the explorer's name order.
//
// The folders are listed through the file-system seam as jobs of a
// JobRunner, never on the window's thread: a folder on a hung network mount
// shows "Reading …" while the box, and the window behind it, go on
// answering. Going into another folder, or closing the box, drops the
// listing under way.
//
// Keys: Enter or a double click goes into the selected folder (Enter in the
// path line goes to the path typed), Backspace outside the path line goes
// up, Ctrl+Enter or "Choose" chooses the folder shown, Esc cancels.
//
// The box takes the window's colours and font when the window is its
// parent.

#include <QDialog>
#include <optional>
#include <string>
#include <vector>

class FileSystem;
class JobRunner;
class QLineEdit;
class QListWidget;
class QPushButton;

class FolderChooser : public QDialog {
  Q_OBJECT

 public:
  // `files` and `reader` must outlive the box; `reader` may be shared with
  // later boxes, for a listing stuck in the system keeps its thread.
  FolderChooser(FileSystem& files, JobRunner& reader, const std::string& start, QWidget* parent = nullptr);
  ~FolderChooser() override;

  // Shows a box and waits for it: the folder chosen, none when cancelled.
  static std::optional<std::string> Choose(FileSystem& files, JobRunner& reader, const std::string& start,
                                           QWidget* parent = nullptr);

  // The folder listed, as bytes, without trailing "/" but the root's.
  const std::string& folder() const { return folder_; }
  // What the box returns when accepted: the folder listed, or the path
  // typed over it.
  std::string chosen() const;
  // Lists `folder` in the box (a path without a leading "/" is taken
  // from the folder shown), dropping any listing under way; the subfolder
  // `select` is selected once listed, else the first.
  void goTo(std::string folder, std::string select = {});

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void enterSelected();
  void goUp();
  void choose();
  void showListing(std::vector<std::string> names, int error);

  FileSystem& files_;
  JobRunner& reader_;
  std::string folder_;
  std::string select_;
  std::vector<std::string> names_;  // the subfolders listed, row by row
  QLineEdit* path_ = nullptr;
  QListWidget* list_ = nullptr;
  QPushButton* choose_ = nullptr;
  QPushButton* cancel_ = nullptr;
};
