// Bookmark changes and visits on the window: what is stored, what is
// refused with a notice, and what is handed to the desktop.

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMimeData>

#include "app/ui/Layers.h"
#include "store/ui/FavEditOps.h"
#include "store/ui/VisitOps.h"
#include "support/TestWindow.h"
#include "view/ui/ViewOps.h"

namespace {

const char kLinks[] =
    "#20202A^-settings-Color-Main^0^23.04.01 10:00:00^23.04.01 10:00:00\n"
    "#D0D0D0^-settings-Color-Main-Text^0^23.04.01 10:00:00^23.04.01 10:00:00\n"
    "#505060^-settings-Color-Line^0^23.04.01 10:00:00^23.04.01 10:00:00\n"
    "0^-settings-Font-Size^0^23.04.01 10:00:00^23.04.01 10:00:00\n"
    "https://b.example/^news^3^23.03.02 10:00:00^23.03.05 10:00:00\n"
    "https://a.example/^docs^9^23.03.01 10:00:00^23.03.09 10:00:00\n"
    "https://captured.example/^tag1^0^23.03.03 10:00:00^23.03.03 10:00:00\n";

}  // namespace

class TestBookmarkOps : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void init();
  void cleanup();

  void tagChangeIsStored();
  void settingsLineIsUndeletable();
  void deleteStripDeletes();
  void unstorableTextIsRefused_data();
  void unstorableTextIsRefused();
  void editBoxesReadTheirExactText();
  void folderPathsAddedAndPurged();
  void openWebAddress();
  void openWithRedirects();
  void openLocalPaths();
  void heldViewKeepsTheChosenLine();
  void emptiedListIsSaved();

 private:
  void select(const std::string& tag);
  TForm1& f() { return *w_->form; }

  std::unique_ptr<TestWindow> w_;
};

void TestBookmarkOps::init() {
  w_ = std::make_unique<TestWindow>();
  w_->start(kLinks);
}

void TestBookmarkOps::cleanup() { w_.reset(); }

void TestBookmarkOps::select(const std::string& tag) {
  RunSearch(f(), "^23.");  // every line
  const int row = w_->rowOfTag(tag);
  QVERIFY(row >= 0);
  SelectViewRow(f(), row);
  QCOMPARE(GetFav(f().state.FavList, f().state.SelectedFav).Tag, tag);
}

void TestBookmarkOps::tagChangeIsStored() {
  select("docs");
  const std::string before = NowText();
  QVERIFY(SetFavTag(f(), "reference"));
  const std::string after = NowText();  // a busy machine may pass into the next second
  const FavRecord fav = w_->favWithTag("reference");
  QCOMPARE(fav.Path, std::string("https://a.example/"));
  QCOMPARE(fav.Count, std::string("9"));
  QCOMPARE(fav.DateA, std::string("23.03.01 10:00:00"));
  QVERIFY2(fav.DateM == before || fav.DateM == after, fav.DateM.c_str());
  QVERIFY(w_->links().contains("https://a.example/^reference^9^23.03.01 10:00:00^"));
}

void TestBookmarkOps::settingsLineIsUndeletable() {
  select("-settings-Font-Size");
  ShowLayer(f(), Layer::EditPanel, true);
  const QByteArray before = w_->links();
  QVERIFY(!DeleteSelectedFav(f()));
  QVERIFY(w_->noticeShown());
  QVERIFY(f().PanelInfo->isHidden());
  QCOMPARE(f().state.FavList.count(), 7);
  QCOMPARE(w_->links(), before);
}

void TestBookmarkOps::deleteStripDeletes() {
  select("tag1");
  ShowLayer(f(), Layer::EditPanel, true);
  QTest::mouseClick(f().PanelDelLine, Qt::LeftButton);
  QCOMPARE(f().state.FavList.count(), 6);
  QVERIFY(!w_->links().contains("captured"));
  QVERIFY(f().PanelInfo->isHidden());
  QVERIFY(!w_->noticeShown());

  // With no bookmark selected nothing goes.
  f().state.SelectedFav = -1;
  QVERIFY(!DeleteSelectedFav(f()));
  QCOMPARE(f().state.FavList.count(), 6);
}

void TestBookmarkOps::unstorableTextIsRefused_data() {
  QTest::addColumn<int>("operation");
  QTest::addColumn<QByteArray>("text");

  QTest::newRow("tag with a caret") << 0 << QByteArray("a^b");
  QTest::newRow("path with a line feed") << 1 << QByteArray("/home/a\n/home/b");
  QTest::newRow("note with a carriage return") << 2 << QByteArray("note\r");
  QTest::newRow("captured link with a line feed") << 3 << QByteArray("https://x.example/\nrm");
  QTest::newRow("folder with a line feed") << 4 << QByteArray("/tmp/a\nb");
}

void TestBookmarkOps::unstorableTextIsRefused() {
  QFETCH(int, operation);
  QFETCH(QByteArray, text);
  select("docs");
  const QByteArray before = w_->links();
  const std::uint64_t version = f().state.FavList.version();
  const std::string t = text.toStdString();
  bool stored = true;
  switch (operation) {
    case 0:
      stored = SetFavTag(f(), t);
      break;
    case 1:
      stored = SetFavPath(f(), t);
      break;
    case 2:
      stored = AddFav(f(), t, ".text");
      break;
    case 3:
      stored = AddLink(f(), t);
      break;
    case 4:
      stored = PurgeAndAddPathFav(f(), t, {});
      break;
  }
  QVERIFY(!stored);
  QVERIFY(w_->noticeShown());
  QCOMPARE(f().state.FavList.version(), version);
  QCOMPARE(w_->links(), before);
}

void TestBookmarkOps::editBoxesReadTheirExactText() {
  const QString nbsp = QStringLiteral("a\u00A0b");
  f().MemoTag->setPlainText(nbsp);
  QCOMPARE(f().MemoTag->rawText(), nbsp);
  // A paste of several paragraphs reads as lines, and so is refused whole.
  f().MemoTag->clear();
  auto* mime = new QMimeData;
  mime->setText(QStringLiteral("one\ntwo"));
  QGuiApplication::clipboard()->setMimeData(mime);
  f().MemoTag->paste();
  QCOMPARE(f().MemoTag->rawText(), QStringLiteral("one\ntwo"));

  // The search finds text with a no-break space as typed.
  f().state.FavList.append(
      "https://nbsp.example/^caf\xC3\xA9\xC2\xA0noir^0^23.04.01 10:00:00^23.04.01 10:00:00");
  f().MemoSearch->setFocus();
  f().MemoSearch->setPlainText(QStringLiteral("caf\u00E9\u00A0noir"));
  w_->pressKey(Qt::Key_Delete);  // caret at the start of the text: deletes "c"
  QCOMPARE(f().state.ViewList.count(), 1);
  QCOMPARE(GetViewFav(f().state.ViewList, 0).Path, std::string("https://nbsp.example/"));
}

void TestBookmarkOps::folderPathsAddedAndPurged() {
  const QString base = w_->dir.path();
  QVERIFY(QDir(base).mkdir(QStringLiteral("kept")));
  QVERIFY(QDir(base).mkdir(QStringLiteral("new")));
  const std::string kept = base.toStdString() + "/kept";
  const std::string now = NowText();
  // A folder deleted from a folder that is there; one whose whole place is
  // missing (a drive not plugged in) stays.
  const std::string gone = base.toStdString() + "/gone";
  f().state.FavList.append(gone + "^.dir^0^" + now + "^" + now);
  f().state.FavList.append("/nonexistent/away^.dir^0^" + now + "^" + now);
  f().state.FavList.append(kept + "^.dir^0^" + now + "^" + now);
  f().state.SortBy = "path";
  select("news");
  const std::string selected(f().state.FavList[f().state.SelectedFav]);

  QVERIFY(PurgeAndAddPathFav(f(), base.toStdString() + "/new/", {}));
  // Gone folders are looked for in the background.
  QVERIFY(w_->settle());
  QVERIFY(!w_->links().contains(QByteArray::fromStdString(gone + "^")));
  QVERIFY(w_->links().contains("/nonexistent/away^.dir^"));
  QVERIFY(w_->links().contains(QByteArray::fromStdString(kept + "^.dir^")));
  QVERIFY(w_->links().contains(QByteArray::fromStdString(base.toStdString() + "/new^.dir^0^")));
  // Sorted by path, the selected bookmark stays selected.
  QCOMPARE(f().state.FavList[f().state.SelectedFav], selected);

  // Present already, in other letter case: nothing added, nothing written.
  const QByteArray before = w_->links();
  QVERIFY(!AddPathFav(f(), QString::fromStdString(kept).toUpper().toStdString()));
  QVERIFY(!AddPathFav(f(), "/"));
  QVERIFY(!PurgeAndAddPathFav(f(), kept + "/", {}));
  QVERIFY(w_->settle());
  QCOMPARE(w_->links(), before);
}

void TestBookmarkOps::openWebAddress() {
  select("docs");
  OpenFav(f(), "https://a.example/");
  // Saving selected the first row of the view sorted by date.
  select("docs");
  OpenFav(f(), "HTTPS://A.EXAMPLE/");  // found by path in any case
  QCOMPARE(w_->fake.opener.urls, (std::vector<std::string>{"https://a.example/", "HTTPS://A.EXAMPLE/"}));
  QCOMPARE(w_->favWithTag("docs").Count, std::string("11"));

  // An address that is no bookmark opens, and counts nothing.
  select("news");
  OpenFav(f(), "https://elsewhere.example/");
  QCOMPARE(w_->favWithTag("news").Count, std::string("3"));
  // One byte: nothing.
  OpenFav(f(), "h");
  QCOMPARE(w_->fake.opener.urls.size(), size_t(3));
  QVERIFY(w_->fake.opener.paths.empty());
}

void TestBookmarkOps::openWithRedirects() {
  f().state.settings.Redirect1From = "a.EXAMPLE";
  f().state.settings.Redirect1To = "mirror.example";
  f().state.settings.Redirect2From = "mirror";
  f().state.settings.Redirect2To = "";  // half a pair: no redirect
  select("docs");
  OpenFav(f(), "https://a.example/?next=https://A.example/x");
  QCOMPARE(w_->fake.opener.urls,
           std::vector<std::string>{"https://mirror.example/?next=https://mirror.example/x"});
  // Not a stored path: no count.
  QCOMPARE(w_->favWithTag("docs").Count, std::string("9"));
  OpenFav(f(), "https://a.example/");
  QCOMPARE(w_->fake.opener.urls.back(), std::string("https://mirror.example/"));
  QCOMPARE(w_->favWithTag("docs").Count, std::string("10"));
}

void TestBookmarkOps::openLocalPaths() {
  const QString folder = w_->dir.filePath(QStringLiteral("-x y"));
  QVERIFY(QDir().mkdir(folder));
  const std::string path = folder.toStdString();
  select("news");
  // A folder that is no bookmark (a file opened from the explorer) opens
  // on the desktop and counts nowhere: the selected bookmark was not opened.
  // Local paths are looked at in the background before they open.
  OpenFav(f(), path);
  QVERIFY(w_->settle());
  QCOMPARE(w_->fake.opener.paths, std::vector<std::string>{path});
  QCOMPARE(w_->favWithTag("news").Count, std::string("3"));
  // A folder bookmark counts on itself, selected or not.
  QVERIFY(AddPathFav(f(), path));
  select("news");
  OpenFav(f(), path);
  QVERIFY(w_->settle());
  QCOMPARE(w_->favWithTag(".dir").Count, std::string("1"));
  QCOMPARE(w_->favWithTag("news").Count, std::string("3"));
  // A caret makes no address: tried as a path, which does not exist.
  OpenFav(f(), "https://a.example/^x");
  OpenFav(f(), "a text note");
  QVERIFY(w_->settle());
  QVERIFY(w_->fake.opener.urls.empty());
  QCOMPARE(w_->fake.opener.paths.size(), size_t(2));
  // With nothing selected the path still opens, and counts on its bookmark.
  f().state.SelectedFav = -1;
  OpenFav(f(), path);
  QVERIFY(w_->settle());
  QCOMPARE(w_->fake.opener.paths.size(), size_t(3));
  QCOMPARE(w_->favWithTag(".dir").Count, std::string("2"));
}

void TestBookmarkOps::heldViewKeepsTheChosenLine() {
  // A search text ending in "-" and one byte holds the view: it is neither
  // sorted nor rebuilt after a change.
  select("tag1");
  f().MemoSearch->setPlainText(QStringLiteral("example-x"));
  const std::string deleted(f().state.FavList[f().state.SelectedFav]);
  QVERIFY(DeleteSelectedFav(f()));
  // Nothing is selected any more, and no row shows the deleted line.
  QCOMPARE(f().state.SelectedFav, -1);
  QCOMPARE(f().state.ViewList.lastIndexOf(deleted), -1);
  const QByteArray after = w_->links();
  w_->pressKey(Qt::Key_E, Qt::AltModifier);
  w_->pressKey(Qt::Key_Q, Qt::AltModifier);
  QCOMPARE(w_->links(), after);
}

void TestBookmarkOps::emptiedListIsSaved() {
  // The user deletes every bookmark: the file is saved empty, and stays
  // empty at the next start rather than bringing them back.
  TestWindow w;
  w.start("https://only.example/^tag1^0^23.03.03 10:00:00^23.03.03 10:00:00\n");
  RunSearch(*w.form, "^23.");
  SelectViewRow(*w.form, 0);
  QVERIFY(DeleteSelectedFav(*w.form));
  QCOMPARE(w.links(), QByteArray());
  QVERIFY(QFile::exists(w.linksPath()));
  w.form.reset();
  w.form = std::make_unique<TForm1>(w.fake.desktop(), w.dir.path().toStdString() + "/");
  w.form->TimerStartTimer();
  QCOMPARE(w.form->state.FavList.count(), 0);
}

QTEST_MAIN(TestBookmarkOps)
#include "tst_bookmarkops.moc"
