#pragma once
// A window started on a links.txt of the test's own, with the scripted
// desktop, for the window tests of bookmark changes and the list.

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

  QString linksPath() const { return dir.filePath(QStringLiteral("links.txt")); }

  QByteArray links() const {
    QFile file(linksPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  // Writes links.txt, opens the window, runs the start sequence and makes
  // the window active so that boxes can take the focus.
  void start(const QByteArray& linksText) {
    QFile file(linksPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(linksText);
    file.close();
    form = std::make_unique<TForm1>(fake.desktop(), dir.path().toStdString() + "/");
    form->show();
    form->TimerStartTimer();
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
  }

  // ViewList row of the first line with this tag, -1 if none is shown.
  int rowOfTag(const std::string& tag) const {
    for (int i = 0; i < form->state.ViewList.count(); ++i)
      if (GetViewFav(form->state.ViewList, i).Tag == tag) return i;
    return -1;
  }

  // The FavList line with this tag (the last one), empty if none.
  FavRecord favWithTag(const std::string& tag) const {
    for (int i = form->state.FavList.count() - 1; i >= 0; --i) {
      FavRecord fav = GetFav(form->state.FavList, i);
      if (fav.Tag == tag) return fav;
    }
    return {};
  }

  QPoint rowPoint(int row) const {
    const int h = form->state.metrics.RowHeight;
    return QPoint(40, (row - form->state.ListTop) * h + h / 2);
  }

  void pressRow(int row, Qt::MouseButton button) {
    QTest::mousePress(form->ImageSearch, button, {}, rowPoint(row));
  }

  // A key as a person presses it: to the box with the focus.
  void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QWidget* target = form->focusWidget();
    QTest::keyClick(target ? target : form.get(), key, modifiers);
  }

  // A notice box lies over the middle of the list image.
  bool noticeShown() const {
    const QImage& image = form->ImageSearch->image();
    return image.pixelColor(image.width() / 2, image.height() / 2 + 2) == QColor(Qt::black);
  }
};
