#pragma once
// A window whose links.txt bookmarks folders of a temporary tree, for the
// window tests of the explorer.

#include <QRegularExpression>

#include "../../support/TreeFixture.h"
#include "TestWindow.h"
#include "commands/ui/ExplorerCommands.h"
#include "explorer/FileRecord.h"
#include "explorer/ui/FileListOps.h"

// Settings with colours that tell the parts apart, twelve web bookmarks (a
// file search needs more than ten lines), then a ".dir" line per folder.
inline QByteArray ExplorerLinks(const std::vector<std::string>& folders) {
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

struct ExplorerWindow : TestWindow {
  Tree tree;

  TForm1& f() { return *form; }
  AppState& state() { return form->state; }

  void startWith(const std::vector<std::string>& folders) { start(ExplorerLinks(folders)); }

  void list(const std::string& folder, const std::string& select = {}) { ListFolder(*form, folder, select); }

  // The names of the rows, in order.
  QStringList names() const {
    QStringList list;
    for (const std::string& line : form->state.FileList)
      list << QString::fromStdString(std::string(NamePart(SplitFileLine(line).Path)));
    return list;
  }
  QString selectedName() const {
    return QString::fromStdString(std::string(NamePart(form->state.ExplorerPath)));
  }
  int selectedRow() const { return FindFileRow(form->state.FileList, form->state.ExplorerPath); }

  bool run(Command command) { return RunExplorerCommand(*form, command); }
  void click(QWidget* panel, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mousePress(panel, button, {}, QPoint(1, 1));
  }
  QPoint fileRowPoint(int row) const {
    const int h = form->state.metrics.RowHeight;
    return QPoint(80, (row - form->state.FileTop) * h + h / 2);
  }
  void pressFileRow(int row, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mousePress(form->ImageFiles, button, {}, fileRowPoint(row));
  }

  // A notice box lies over the middle of the file list image.
  bool filesNoticeShown() const {
    const QImage& image = form->ImageFiles->image();
    return image.pixelColor(image.width() / 2, image.height() / 2 + 2) == QColor(Qt::black);
  }
  // The file list drawn afresh, so that a notice shows only when drawn after.
  void redrawFiles() { DrawFileList(*form); }

  static bool matches(const QString& text, const char* pattern) {
    return QRegularExpression(QString::fromLatin1(pattern)).match(text).hasMatch();
  }
};
