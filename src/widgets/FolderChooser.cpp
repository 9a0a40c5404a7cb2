#include "widgets/FolderChooser.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstring>
#include <memory>

#include "app/JobRunner.h"
#include "explorer/FolderListing.h"
#include "platform/qt/QtText.h"
#include "store/FilePath.h"

namespace {

bool IsEnter(const QKeyEvent& key) { return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter; }

// A caption of the explorer's status line, as a row of the list.
QString Row(const std::string& caption) { return toQString(caption).trimmed(); }

}  // namespace

FolderChooser::FolderChooser(FileSystem& files, JobRunner& reader, const std::string& start, QWidget* parent,
                             Pick pick)
    : QDialog(parent), files_(files), reader_(reader), pick_(pick) {
  setObjectName(QStringLiteral("FolderChooser"));
  // A box of its own window still takes the window's theme.
  setAttribute(Qt::WA_WindowPropagation);
  setWindowTitle(pick_ == Pick::File ? QStringLiteral("Choose a file") : QStringLiteral("Choose a folder"));

  path_ = new QLineEdit(this);
  path_->setObjectName(QStringLiteral("FolderChooserPath"));
  path_->setFrame(false);
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("FolderChooserList"));
  list_->setFrameShape(QFrame::NoFrame);
  list_->setUniformItemSizes(true);
  choose_ = new QPushButton(QStringLiteral("Choose"), this);
  choose_->setObjectName(QStringLiteral("FolderChooserChoose"));
  cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  cancel_->setObjectName(QStringLiteral("FolderChooserCancel"));
  // Enter belongs to the list and the path line, never to a button.
  for (QPushButton* button : {choose_, cancel_}) {
    button->setAutoDefault(false);
    button->setDefault(false);
  }

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(choose_);
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(path_);
  layout->addWidget(list_, 1);
  layout->addLayout(buttons);

  const QFontMetrics metrics(font());
  resize(metrics.averageCharWidth() * 70, metrics.lineSpacing() * 24);

  path_->installEventFilter(this);
  list_->installEventFilter(this);
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] { enterSelected(); });
  connect(choose_, &QPushButton::clicked, this, [this] { choose(); });
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

  goTo(start);
  list_->setFocus();
}

// Dropped, the listing under way shows nowhere; stuck, it keeps its thread
// in the runner, which outlives the box.
FolderChooser::~FolderChooser() { reader_.cancel(); }

std::optional<std::string> FolderChooser::Choose(FileSystem& files, JobRunner& reader, const std::string& start,
                                                 QWidget* parent, Pick pick) {
  FolderChooser box(files, reader, start, parent, pick);
  if (box.exec() != QDialog::Accepted) return std::nullopt;
  return box.chosen();
}

std::string FolderChooser::chosen() const {
  if (!file_.empty()) return file_;
  // The folder's own bytes unless the line was typed over: a name that is
  // no valid UTF-8 survives. A folder is no file.
  if (path_->text() == toQString(folder_)) return pick_ == Pick::File ? std::string() : folder_;
  std::string typed = toUtf8(path_->text());
  if (typed.empty()) return {};
  if (!typed.starts_with('/')) typed = WithTrailingSlash(folder_) + typed;
  return std::string(TrimTrailingSlashes(typed));
}

void FolderChooser::goTo(std::string folder, std::string select) {
  // A path typed without its start is taken from the folder shown.
  if (!folder.starts_with('/')) folder = WithTrailingSlash(folder_) + folder;
  const std::string_view trimmed = TrimTrailingSlashes(folder);
  folder_ = trimmed.empty() ? std::string(1, '/') : std::string(trimmed);
  select_ = std::move(select);
  path_->setText(toQString(folder_));
  names_.clear();
  folders_ = 0;
  list_->clear();
  list_->addItem(Row(ReadingCaption(folder_, 0)));
  list_->item(0)->setFlags(Qt::ItemIsEnabled);
  const bool withFiles = pick_ == Pick::File;
  reader_.start([files = &files_, folder = folder_, withFiles, box = this](JobRunner::Control& control)
                    -> JobRunner::Finish {
    ListingContext context;
    context.files = files;
    context.stop = control.stop();
    auto listing = std::make_shared<SubfolderListing>(ListSubfolders(folder, context, withFiles));
    if (listing->Cancelled) return {};
    // Shown only while this listing is the box's: the box cancels it when
    // it goes elsewhere or closes.
    return [box, listing] { box->showListing(std::move(listing->Names), listing->Folders, listing->Error); };
  });
}

bool FolderChooser::isFileRow(int row) const {
  return row >= static_cast<int>(folders_) && row < static_cast<int>(names_.size());
}

void FolderChooser::showListing(std::vector<std::string> names, std::size_t folders, int error) {
  names_ = std::move(names);
  folders_ = folders;
  list_->clear();
  // Among files, a folder is told by its closing "/".
  for (std::size_t i = 0; i < names_.size(); ++i)
    list_->addItem(toQString(names_[i]) + (pick_ == Pick::File && i < folders_ ? QStringLiteral("/") : QString()));
  if (error != 0) {
    list_->addItem(QStringLiteral("Cannot be read: ") + QString::fromLocal8Bit(std::strerror(error)));
    list_->item(list_->count() - 1)->setFlags(Qt::ItemIsEnabled);
  }
  // Up from a folder, the folder come from is selected.
  int row = 0;
  for (std::size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == select_) row = static_cast<int>(i);
  if (!names_.empty()) list_->setCurrentRow(row);
}

void FolderChooser::enterSelected() {
  const int row = list_->currentRow();
  if (row < 0 || row >= static_cast<int>(names_.size())) return;
  if (isFileRow(row)) {
    choose();
    return;
  }
  goTo(WithTrailingSlash(folder_) + names_[static_cast<std::size_t>(row)]);
}

void FolderChooser::goUp() {
  if (folder_ == "/") return;
  goTo(std::string(ParentOf(folder_)), std::string(NamePart(folder_)));
}

void FolderChooser::choose() {
  // The file selected, unless a path was typed over the folder's.
  const int row = list_->currentRow();
  file_.clear();
  if (isFileRow(row) && path_->text() == toQString(folder_))
    file_ = WithTrailingSlash(folder_) + names_[static_cast<std::size_t>(row)];
  if (chosen().empty()) return;
  reader_.cancel();
  accept();
}

bool FolderChooser::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  const auto& key = static_cast<const QKeyEvent&>(*event);
  if (IsEnter(key) && (key.modifiers() & Qt::ControlModifier)) {
    choose();
    return true;
  }
  if (watched == path_ && IsEnter(key)) {
    goTo(toUtf8(path_->text()));
    list_->setFocus();
    return true;
  }
  if (watched == list_ && IsEnter(key)) {
    enterSelected();
    return true;
  }
  if (watched == list_ && key.key() == Qt::Key_Backspace && key.modifiers() == Qt::NoModifier) {
    goUp();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}
