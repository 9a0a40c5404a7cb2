#pragma once
// A modal box to choose a folder, or a file: the folder's path in an
// editable line at the top, its subfolders below in the explorer's name
// order, and when a file is asked for, its files after them.
//
// The folders are listed through the file-system seam as jobs of a
// JobRunner, never on the window's thread: a folder on a hung network mount
// shows "Reading …" while the box, and the window behind it, go on
// answering. Going into another folder, or closing the box, drops the
// listing under way.
//
// Keys: Enter or a double click goes into the selected folder (Enter in the
// path line goes to the path typed), Backspace outside the path line goes
// up, Ctrl+Enter or "Choose" chooses the folder shown, Esc cancels. Asked
// for a file, Enter or a double click on a file chooses it, and Ctrl+Enter
// or "Choose" the file selected; a folder there is only gone into.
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
  enum class Pick { Folder, File };

  // `files` and `reader` must outlive the box; `reader` may be shared with
  // later boxes, for a listing stuck in the system keeps its thread.
  FolderChooser(FileSystem& files, JobRunner& reader, const std::string& start, QWidget* parent = nullptr,
                Pick pick = Pick::Folder);
  ~FolderChooser() override;

  // Shows a box and waits for it: the folder or file chosen, none when
  // cancelled.
  static std::optional<std::string> Choose(FileSystem& files, JobRunner& reader, const std::string& start,
                                           QWidget* parent = nullptr, Pick pick = Pick::Folder);

  // The folder listed, as bytes, without trailing "/" but the root's.
  const std::string& folder() const { return folder_; }
  // What the box returns when accepted: the folder listed, or the path
  // typed over it; asked for a file, the file chosen in the list, or the
  // path typed.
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
  void showListing(std::vector<std::string> names, std::size_t folders, int error);
  bool isFileRow(int row) const;

  FileSystem& files_;
  JobRunner& reader_;
  const Pick pick_;
  std::string folder_;
  std::string select_;
  std::vector<std::string> names_;  // the subfolders listed, then any files, row by row
  std::size_t folders_ = 0;         // how many of names_ are folders
  std::string file_;                // the file chosen in the list
  QLineEdit* path_ = nullptr;
  QListWidget* list_ = nullptr;
  QPushButton* choose_ = nullptr;
  QPushButton* cancel_ = nullptr;
};
