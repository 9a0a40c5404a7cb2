/*
 * Runs a window on a links.txt in a temporary folder, sends it mouse and key events and reads its
 * state. start() has to come first, since it creates the form that everything but linksPath() and
 * links() uses without a check. Presses and keys end in settle(), so a test can look at the result
 * on the next line.
 */
#include "TestWindow.h"

#include "app/JobRunner.h"

QString TestWindow::linksPath() const { return dir.filePath(QStringLiteral("links.txt")); }

QByteArray TestWindow::links() const {
  QFile file(linksPath());
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestWindow::start(const QByteArray& linksText) {
  QFile file(linksPath());
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(linksText);
  // Closed before the form is made, so that the whole text is on disk by then.
  file.close();
  form = std::make_unique<TForm1>(fake.desktop(), dir.path().toStdString() + "/");
  form->show();
  form->TimerStartTimer();
  form->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(form.get()));
}

int TestWindow::rowOfTag(const std::string& tag) const {
  for (int i = 0; i < form->state.ViewList.count(); ++i)
    if (GetViewFav(form->state.ViewList, i).Tag == tag) return i;
  return -1;
}

FavRecord TestWindow::favWithTag(const std::string& tag) const {
  // Runs backwards so that the last of several lines with the tag wins; rowOfTag() takes the
  // first.
  for (int i = form->state.FavList.count() - 1; i >= 0; --i) {
    FavRecord fav = GetFav(form->state.FavList, i);
    if (fav.Tag == tag) return fav;
  }
  return {};
}

QPoint TestWindow::rowPoint(int row) const {
  const int h = form->state.metrics.RowHeight;
  return QPoint(40, (row - form->state.ListTop) * h + h / 2);
}

void TestWindow::pressRow(int row, Qt::MouseButton button) {
  QTest::mousePress(form->ImageSearch, button, {}, rowPoint(row));
  settle();
}

bool TestWindow::settle() {
  static const QStringList settling = {QStringLiteral("ExplorerReader"), QStringLiteral("FolderCheck"),
                                       QStringLiteral("OpenPath"), QStringLiteral("AddFolder"),
                                       QStringLiteral("FileChange")};
  return QTest::qWaitFor(
      [&] {
        // Looks at the form's direct children only, and a running job holds up the wait only if
        // its object name is in the list above. A new kind of job to wait for needs its name
        // there.
        for (QObject* child : form->children())
          if (const auto* job = dynamic_cast<const JobRunner*>(child);
              job && job->running() && settling.contains(job->objectName()))
            return false;
        return true;
      },
      10000);
}

void TestWindow::pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers) {
  // With no focus widget the key goes to the window itself.
  QWidget* target = form->focusWidget();
  QTest::keyClick(target ? target : form.get(), key, modifiers);
  settle();
}

bool TestWindow::noticeShown() const {
  const QImage& image = form->ImageSearch->image();
  return image.pixelColor(image.width() / 2, image.height() / 2 + 2) == QColor(Qt::black);
}
