/*
 * Drives a window through its file explorer and reads back what it then shows. The window starts
 * from a links.txt text built here; listing a folder, running a command and pressing the mouse
 * each end in settle(), so state read afterwards includes what the background jobs brought.
 * redrawFiles() draws without that wait. Rows are counted from the start of FileList, while points
 * on the image also depend on how far the list is scrolled.
 */
#include "ExplorerWindow.h"

QByteArray ExplorerLinks(const std::vector<std::string>& folders) {
  QByteArray text =
      "#20202A^-settings-Color-Main^0^23.04.01 10:00:00^23.04.01 10:00:00\n"
      "#D0D0D0^-settings-Color-Main-Text^0^23.04.01 10:00:00^23.04.01 10:00:00\n"
      "#505060^-settings-Color-Line^0^23.04.01 10:00:00^23.04.01 10:00:00\n"
      "#303040^-settings-Color-Row^0^23.04.01 10:00:00^23.04.01 10:00:00\n"
      "#E8C46A^-settings-Color-Folder^0^23.04.01 10:00:00^23.04.01 10:00:00\n"
      "2^-settings-Size-Line^0^23.04.01 10:00:00^23.04.01 10:00:00\n"
      "DejaVu Sans^-settings-Font-Name^0^23.04.01 10:00:00^23.04.01 10:00:00\n";
  for (int i = 0; i < 12; ++i)
    text += "https://site" + QByteArray::number(i) + ".example/^web^0^23.03.01 10:00:00^23.03.01 10:00:00\n";
  for (const std::string& folder : folders)
    text += QByteArray::fromStdString(folder) + "^.dir^0^23.03.02 10:00:00^23.03.02 10:00:00\n";
  return text;
}

void ExplorerWindow::startWith(const std::vector<std::string>& folders) { start(ExplorerLinks(folders)); }

void ExplorerWindow::list(const std::string& folder, const std::string& select) {
  ListFolder(*form, folder, select);
  settle();
}

QStringList ExplorerWindow::names() const {
  QStringList list;
  for (const std::string& line : form->state.FileList)
    list << QString::fromStdString(std::string(NamePart(SplitFileLine(line).Path)));
  return list;
}

QString ExplorerWindow::selectedName() const {
  return QString::fromStdString(std::string(NamePart(form->state.ExplorerPath)));
}

int ExplorerWindow::selectedRow() const {
  return FindFileRow(form->state.FileList, form->state.ExplorerPath);
}

bool ExplorerWindow::run(Command command) {
  const bool ran = RunExplorerCommand(*form, command);
  settle();
  return ran;
}

void ExplorerWindow::click(QWidget* panel, Qt::MouseButton button) {
  QTest::mousePress(panel, button, {}, QPoint(1, 1));
  settle();
}

// The middle of the row's height, counted from the top row shown: with RowHeight 24 and FileTop 5,
// row 7 gives y = 2 * 24 + 12 = 60. A row scrolled out of view gives a point outside the image.
QPoint ExplorerWindow::fileRowPoint(int row) const {
  const int h = form->state.metrics.RowHeight;
  return QPoint(80, (row - form->state.FileTop) * h + h / 2);
}

void ExplorerWindow::pressFileRow(int row, Qt::MouseButton button) {
  QTest::mousePress(form->ImageFiles, button, {}, fileRowPoint(row));
  settle();
}

void ExplorerWindow::doubleClickFileRow(int row) {
  QTest::mouseDClick(form->ImageFiles, Qt::LeftButton, {}, fileRowPoint(row));
  settle();
}

bool ExplorerWindow::filesNoticeShown() const {
  // Judges by a single pixel just below the centre. None of the colours ExplorerLinks() sets is
  // pure black, so they are not mistaken for a notice.
  const QImage& image = form->ImageFiles->image();
  return image.pixelColor(image.width() / 2, image.height() / 2 + 2) == QColor(Qt::black);
}

void ExplorerWindow::redrawFiles() { DrawFileList(*form); }

bool ExplorerWindow::matches(const QString& text, const char* pattern) {
  // The pattern may match anywhere in the text unless it carries its own anchors.
  return QRegularExpression(QString::fromLatin1(pattern)).match(text).hasMatch();
}
