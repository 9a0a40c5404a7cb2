// The mouse on the drawn bookmark list: rows selected and acted on by
// button, settings lines edited in place, double clicks.

#include "app/ui/Layers.h"
#include "app/ui/WindowChrome.h"
#include "settings/Settings.h"
#include "support/TestWindow.h"
#include "view/ui/ListMouse.h"
#include "view/ui/ViewOps.h"

namespace {

const char kLinks[] =
    "#20202A^-settings-Color-Main^0^23.04.01 10:00:00^23.04.01 10:00:00\n"
    "#D0D0D0^-settings-Color-Main-Text^0^23.04.01 10:00:00^23.04.01 10:00:00\n"
    "#505060^-settings-Color-Line^0^23.04.01 10:00:00^23.04.01 10:00:00\n"
    "DejaVu Sans^-settings-Font-Name^0^23.04.01 10:00:00^23.04.01 10:00:00\n"
    "42^-settings-Size-Top^0^23.04.01 10:00:00^23.04.01 10:00:00\n"
    "80^-settings-Size-Main-Window^0^23.04.01 10:00:00^23.04.01 10:00:00\n"
    "yes^-settings-Enable-Hot-Corner^0^23.04.01 10:00:00^23.04.01 10:00:00\n"
    "https://b.example/^news^3^23.03.02 10:00:00^23.03.05 10:00:00\n"
    "https://a.example/^docs^9^23.03.01 10:00:00^23.03.09 10:00:00\n"
    "/home/user/Music^.dir^0^23.03.04 10:00:00^23.03.04 10:00:00\n"
    "/home/user/my.notes^.dir^0^23.03.04 10:00:00^23.03.04 10:00:00\n"
    "/home/user/Video^.dir^0^23.03.04 10:00:00^23.03.04 10:00:00\n"
    "https://note.example/ is worth a look^.text^0^23.03.06 10:00:00^23.03.06 10:00:00\n";

}  // namespace

class TestListMouse : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void init();
  void cleanup();

  void numberSetting_data();
  void numberSetting();
  void windowSizeSetting();
  void toggleSetting_data();
  void toggleSetting();
  void colourSetting();
  void fontSetting();
  void settingKeepsItsLineWhenTheListMoves();
  void rightPressDeletesFolderBookmark();
  void rightPressOpensEditPanel_data();
  void rightPressOpensEditPanel();
  void middlePressVisits();
  void leftPressSelectsAndDoubleClickVisits();
  void pressBelowTheLastRowDoesNothing();

 private:
  // Shows the settings view and left-presses the line with this tag.
  void editSetting(const std::string& tag);
  TForm1& f() { return *w_->form; }

  std::unique_ptr<TestWindow> w_;
};

void TestListMouse::init() {
  w_ = std::make_unique<TestWindow>();
  w_->start(kLinks);
}

void TestListMouse::cleanup() { w_.reset(); }

void TestListMouse::editSetting(const std::string& tag) {
  QTest::mouseClick(f().PanelShowSettings, Qt::LeftButton);
  const int row = w_->rowOfTag(tag);
  QVERIFY(row >= 0);
  w_->pressRow(row, Qt::LeftButton);
}

void TestListMouse::numberSetting_data() {
  QTest::addColumn<bool>("confirmed");
  QTest::addColumn<QByteArray>("entered");
  QTest::addColumn<int>("stored");

  QTest::newRow("within") << true << QByteArray("60") << 60;
  QTest::newRow("above the bound") << true << QByteArray("300") << 200;
  QTest::newRow("not a number") << true << QByteArray("abc") << 42;
  QTest::newRow("cancelled") << false << QByteArray() << 42;
}

void TestListMouse::numberSetting() {
  QFETCH(bool, confirmed);
  QFETCH(QByteArray, entered);
  QFETCH(int, stored);
  w_->fake.prompts.textAnswers.push_back(confirmed ? std::optional<std::string>(entered.toStdString())
                                                   : std::nullopt);
  const QByteArray before = w_->links();
  editSetting("-settings-Size-Top");
  // A cancel stores nothing, not even the value it had.
  if (!confirmed) QCOMPARE(w_->links(), before);

  QCOMPARE(w_->fake.prompts.textCalls.size(), size_t(1));
  QCOMPARE(w_->fake.prompts.textCalls[0].title, std::string());
  QCOMPARE(w_->fake.prompts.textCalls[0].prompt, std::string());
  QCOMPARE(w_->fake.prompts.textCalls[0].value, std::string("42"));
  QCOMPARE(w_->favWithTag("-settings-Size-Top").Path, std::to_string(stored));
  QVERIFY(w_->links().contains(QByteArray::number(stored) + "^-settings-Size-Top^0^23.04.01 10:00:00^"));
  // Applied at once: the search bar follows the new size.
  QCOMPARE(f().state.settings.SizeTop, stored);
  QCOMPARE(f().PanelSearch->height(), qRound(stored * 1.4 * f().height() / 1000.0));
}

void TestListMouse::windowSizeSetting() {
  w_->fake.prompts.textAnswers.push_back(std::string("95"));
  editSetting("-settings-Size-Main-Window");
  QCOMPARE(w_->fake.prompts.textCalls[0].value, std::string("80"));
  QCOMPARE(w_->favWithTag("-settings-Size-Main-Window").Path, std::string("90"));
  QCOMPARE(f().geometry(), QRect(96, 54, 1728, 972));
}

void TestListMouse::toggleSetting_data() {
  QTest::addColumn<QByteArray>("value");
  QTest::addColumn<QByteArray>("toggled");

  QTest::newRow("yes") << QByteArray("yes") << QByteArray("no");
  QTest::newRow("capital Yes") << QByteArray("Yes") << QByteArray("yes");
  QTest::newRow("empty") << QByteArray("") << QByteArray("yes");
}

void TestListMouse::toggleSetting() {
  QFETCH(QByteArray, value);
  QFETCH(QByteArray, toggled);
  QByteArray links = kLinks;
  links.replace("yes^-settings-Enable-Hot-Corner", value + "^-settings-Enable-Hot-Corner");
  w_ = std::make_unique<TestWindow>();
  w_->start(links);

  editSetting("-settings-Enable-Hot-Corner");
  QCOMPARE(QByteArray::fromStdString(w_->favWithTag("-settings-Enable-Hot-Corner").Path), toggled);
  QCOMPARE(QByteArray::fromStdString(f().state.settings.EnableHotCorner), toggled);
  QVERIFY(w_->fake.prompts.textCalls.empty());
}

void TestListMouse::colourSetting() {
  w_->fake.prompts.colorAnswers = {0x71B5F9, std::nullopt};
  editSetting("-settings-Color-Main");
  QCOMPARE(w_->fake.prompts.colorCalls, std::vector<std::uint32_t>{TextToColor("#20202A")});
  QCOMPARE(w_->favWithTag("-settings-Color-Main").Path, std::string("#F9B571"));
  QCOMPARE(f().state.settings.ColorMain, Color(0x71B5F9));

  // Cancelled: nothing stored, the file untouched.
  const QByteArray before = w_->links();
  editSetting("-settings-Color-Line");
  QCOMPARE(w_->fake.prompts.colorCalls.size(), size_t(2));
  QCOMPARE(w_->links(), before);
}

void TestListMouse::fontSetting() {
  w_->fake.prompts.fontAnswers = {std::string("DejaVu Serif")};
  editSetting("-settings-Font-Name");
  QCOMPARE(w_->fake.prompts.fontCalls, std::vector<std::string>{"DejaVu Sans"});
  QCOMPARE(w_->favWithTag("-settings-Font-Name").Path, std::string("DejaVu Serif"));
  QCOMPARE(f().font().family(), QStringLiteral("DejaVu Serif"));
}

void TestListMouse::settingKeepsItsLineWhenTheListMoves() {
  // While the prompt is open a captured link arrives and the view selects
  // another row; the answer still goes to the line that was pressed.
  QTest::mouseClick(f().PanelShowSettings, Qt::LeftButton);
  const int row = w_->rowOfTag("-settings-Size-Top");
  w_->fake.prompts.textAnswers.push_back(std::string("50"));
  w_->fake.prompts.whileOpen = [this] {
    f().state.FavList.append("https://captured.example/^tag1^0^23.04.09 10:00:00^23.04.09 10:00:00");
    f().state.SelectedFav = f().state.FavList.count() - 1;
  };
  w_->pressRow(row, Qt::LeftButton);
  QCOMPARE(w_->favWithTag("-settings-Size-Top").Path, std::string("50"));
  QCOMPARE(w_->favWithTag("tag1").Path, std::string("https://captured.example/"));
}

void TestListMouse::rightPressDeletesFolderBookmark() {
  QTest::mouseClick(f().PanelShowDirs, Qt::LeftButton);
  const int countBefore = f().state.FavList.count();
  int row = -1;
  for (int i = 0; i < f().state.ViewList.count(); ++i)
    if (GetViewFav(f().state.ViewList, i).Path == "/home/user/Music") row = i;
  QVERIFY(row >= 0);
  w_->pressRow(row, Qt::RightButton);
  QCOMPARE(f().state.FavList.count(), countBefore - 1);
  QVERIFY(!w_->links().contains("/home/user/Music^"));
  QVERIFY(f().PanelInfo->isHidden());
  QVERIFY(w_->fake.prompts.messages.empty());
}

void TestListMouse::rightPressOpensEditPanel_data() {
  QTest::addColumn<QByteArray>("search");
  QTest::addColumn<QByteArray>("path");
  QTest::addColumn<QByteArray>("focused");

  QTest::newRow("dot in the last six characters")
      << QByteArray(".dir") << QByteArray("/home/user/my.notes") << QByteArray("MemoTag");
  QTest::newRow("web bookmark") << QByteArray("example") << QByteArray("https://a.example/")
                                << QByteArray("MemoTag");
  QTest::newRow("text note") << QByteArray(".text") << QByteArray("https://note.example/ is worth a look")
                             << QByteArray("MemoPath");
}

void TestListMouse::rightPressOpensEditPanel() {
  QFETCH(QByteArray, search);
  QFETCH(QByteArray, path);
  QFETCH(QByteArray, focused);
  f().MemoSearch->setPlainText(QString::fromUtf8(search));
  RunSearch(f(), search.toStdString());
  int row = -1;
  for (int i = 0; i < f().state.ViewList.count(); ++i)
    if (GetViewFav(f().state.ViewList, i).Path == path.toStdString()) row = i;
  QVERIFY(row >= 0);
  const int countBefore = f().state.FavList.count();

  w_->pressRow(row, Qt::RightButton);
  QCOMPARE(f().state.FavList.count(), countBefore);
  QVERIFY(f().PanelInfo->isVisible());
  QCOMPARE(f().PanelInfo->geometry().bottomLeft(), QPoint(0, f().PanelMain->height() - 1));
  QCOMPARE(f().MemoPath->toPlainText(), QString::fromUtf8(path));
  QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromUtf8(focused));
  auto* box = qobject_cast<QPlainTextEdit*>(QApplication::focusWidget());
  QVERIFY(box->textCursor().atEnd());
  QVERIFY(!box->textCursor().hasSelection());
}

void TestListMouse::middlePressVisits() {
  const int row = w_->rowOfTag("docs");
  QVERIFY(row >= 0);
  w_->pressRow(row, Qt::MiddleButton);
  QCOMPARE(w_->fake.opener.urls, std::vector<std::string>{"https://a.example/"});
  const FavRecord docs = w_->favWithTag("docs");
  QCOMPARE(docs.Count, std::string("10"));
  QVERIFY(docs.DateM != "23.03.09 10:00:00");
  QVERIFY(w_->links().contains("https://a.example/^docs^10^23.03.01 10:00:00^"));
}

void TestListMouse::leftPressSelectsAndDoubleClickVisits() {
  ShowLayer(f(), Layer::Explorer, true);
  const int row = w_->rowOfTag("docs");
  w_->pressRow(row, Qt::LeftButton);
  QCOMPARE(f().MemoTag->rawText(), QStringLiteral("docs"));
  // Not a folder: the explorer goes.
  QVERIFY(f().PanelFiles->isHidden());
  QVERIFY(w_->fake.opener.urls.empty());

  QTest::mouseDClick(f().ImageSearch, Qt::LeftButton, {}, w_->rowPoint(row));
  QCOMPARE(w_->fake.opener.urls, std::vector<std::string>{"https://a.example/"});
  // Other buttons do not double-click.
  const int other = w_->rowOfTag("news");
  QTest::mouseDClick(f().ImageSearch, Qt::RightButton, {}, w_->rowPoint(other));
  QCOMPARE(w_->fake.opener.urls.size(), size_t(1));
}

void TestListMouse::pressBelowTheLastRowDoesNothing() {
  const std::string selected(f().state.FavList[f().state.SelectedFav]);
  const int count = f().state.ViewList.count();
  for (Qt::MouseButton button : {Qt::LeftButton, Qt::MiddleButton, Qt::RightButton})
    w_->pressRow(count + 1, button);
  QCOMPARE(f().state.FavList[f().state.SelectedFav], selected);
  QVERIFY(w_->fake.opener.urls.empty());
  QVERIFY(f().PanelInfo->isHidden());
}

QTEST_MAIN(TestListMouse)
#include "tst_listmouse.moc"
