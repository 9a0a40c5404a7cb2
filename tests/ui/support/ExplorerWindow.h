#pragma once
// A window whose links.txt bookmarks folders of a temporary tree, for the
// window tests of the explorer. Built once into the window tests' support
// library (ExplorerWindow.cpp).

#include <QRegularExpression>

#include "../../support/TreeFixture.h"
#include "TestWindow.h"
#include "commands/ui/ExplorerCommands.h"
#include "explorer/FileRecord.h"
#include "explorer/ui/FileListOps.h"

// Settings with colours that tell the parts apart, twelve web bookmarks (a
// file search needs more than ten lines), then a ".dir" line per folder.
QByteArray ExplorerLinks(const std::vector<std::string>& folders);

struct ExplorerWindow : TestWindow {
  Tree tree;

  TForm1& f() { return *form; }
  AppState& state() { return form->state; }

  void startWith(const std::vector<std::string>& folders);

  // Each of these waits for the reading it starts (settle()).
  void list(const std::string& folder, const std::string& select = {});

  // The names of the rows, in order.
  QStringList names() const;
  QString selectedName() const;
  int selectedRow() const;

  bool run(Command command);
  void click(QWidget* panel, Qt::MouseButton button = Qt::LeftButton);
  QPoint fileRowPoint(int row) const;
  void pressFileRow(int row, Qt::MouseButton button = Qt::LeftButton);
  void doubleClickFileRow(int row);

  // A notice box lies over the middle of the file list image.
  bool filesNoticeShown() const;
  // The file list drawn afresh, so that a notice shows only when drawn after.
  void redrawFiles();

  static bool matches(const QString& text, const char* pattern);
};
