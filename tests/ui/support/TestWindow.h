#pragma once
// A window started on a links.txt of the test's own, with the scripted
// desktop, for the window tests of bookmark changes and the list. Built
// once into the window tests' support library (TestWindow.cpp).

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "app/ui/Form1.h"
#include "platform/fake/FakeDesktop.h"
#include "store/FavRecord.h"

struct TestWindow {
  QTemporaryDir dir;
  FakeDesktop fake;
  std::unique_ptr<TForm1> form;

  QString linksPath() const;
  QByteArray links() const;

  // Writes links.txt, opens the window, runs the start sequence and makes
  // the window active so that boxes can take the focus.
  void start(const QByteArray& linksText);

  // ViewList row of the first line with this tag, -1 if none is shown.
  int rowOfTag(const std::string& tag) const;

  // The FavList line with this tag (the last one), empty if none.
  FavRecord favWithTag(const std::string& tag) const;

  // Waits until what an action started in the background and shows when
  // done has shown: the explorer's reading, the look for folder bookmarks
  // whose folder is gone, a local bookmark opened, a folder added, a file
  // renamed, deleted, made or moved. False
  // when it takes more than ten seconds.
  bool settle();

  QPoint rowPoint(int row) const;
  // These wait as settle() does.
  void pressRow(int row, Qt::MouseButton button);
  // A key as a person presses it: to the box with the focus.
  void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = {});

  // A notice box lies over the middle of the list image.
  bool noticeShown() const;
};
