// Scaled copies of a picture from the explorer: the resize button and Alt+J
// write a JPEG, Alt+K a PNG, beside the source, after asking for the size;
// the listing then shows the copy with the source still selected.

#include <QImageReader>

#include "app/ui/Layers.h"
#include "support/ExplorerWindow.h"

namespace {

// Gives an empty array for a file that can't be opened, the same as for an empty file.
QByteArray FileBytes(const std::string& path) {
  QFile file(Q(path));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class TestImageConvert : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Only makes the window. Each test calls start() itself, so it can first put more files in the
  // tree, as failureIsShown() does.
  void init();
  void cleanup();

  void jpegCopy_data();
  void jpegCopy();
  void pngCopy();
  void refusedAnswers_data();
  void refusedAnswers();
  void onlyForAPictureInTheExplorer();
  void failureIsShown();
  void finishedWhileElsewhere();

 private:
  ExplorerWindow& w() { return *w_; }
  TForm1& f() { return w_->f(); }
  Tree& t() { return w_->tree; }
  // photo.png of 400 × 300 and notes.txt, listed with `select` selected.
  void start(const std::string& select = "photo.png");
  std::string photo() const { return w_->tree.path("photo.png"); }
  std::unique_ptr<ExplorerWindow> w_;
};

void TestImageConvert::init() { w_ = std::make_unique<ExplorerWindow>(); }

void TestImageConvert::cleanup() { w_.reset(); }

// The order matters: the picture and notes.txt are on disk before the folder is listed, and
// language.txt is written before the window starts. Its two texts are the ones the tests later
// expect as prompts.
void TestImageConvert::start(const std::string& select) {
  QImage image(400, 300, QImage::Format_RGB32);
  // A gradient, with the remainder keeping each channel within 0 to 255: the pixel at x 300, y 10
  // gets red 44, green 10 and blue 90.
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x % 256, y % 256, 90));
  QVERIFY(image.save(Q(photo())));
  t().file("notes.txt", "n\n");
  QFile language(w().dir.filePath(QStringLiteral("language.txt")));
  QVERIFY(language.open(QIODevice::WriteOnly));
  language.write("jpg-explanation=percent,quality\npng-explanation=percent\n");
  language.close();
  w().startWith({});
  w().list(t().root(), t().path(select));
}

// The expected sizes follow from the 400 × 300 source: 50 percent gives 200 × 150, and 200
// percent, the highest value used here, gives 800 × 600.
void TestImageConvert::jpegCopy_data() {
  QTest::addColumn<QString>("by");  // "key" (Alt+J) or "button"
  QTest::addColumn<QString>("answer");
  QTest::addColumn<QSize>("size");
  QTest::newRow("Alt+J at half size") << "key"
                                      << "50,80" << QSize(200, 150);
  QTest::newRow("the resize button") << "button"
                                     << "50,80" << QSize(200, 150);
  QTest::newRow("doubled at best quality") << "key"
                                           << "200,100" << QSize(800, 600);
  QTest::newRow("a comma alone: 100 percent, quality 92") << "key"
                                                          << "," << QSize(400, 300);
  // Text that is no number falls back to the default and still converts, unlike a number out of
  // range, which refusedAnswers() expects to be turned down.
  QTest::newRow("not numbers take the defaults") << "key"
                                                 << "big, fine" << QSize(400, 300);
}

void TestImageConvert::jpegCopy() {
  QFETCH(QString, by);
  QFETCH(QString, answer);
  QFETCH(QSize, size);
  start();
  // An old copy of the same name is replaced.
  const std::string copy = t().file("photo-j1.jpg", "old copy");
  // Lists the folder again, because the old copy was added after start() had listed it.
  w().list(t().root(), photo());
  // Taken before the conversion, to show at the end that the source kept its bytes.
  const QByteArray source = FileBytes(photo());
  w().run(Command::ShowFileInfo);
  QVERIFY(f().PanelFilesBottom->isVisible());

  // The answer has to be queued before the click or key: the prompt is asked while that input is
  // handled, which is why textCalls can be checked below without waiting.
  w().fake.prompts.textAnswers.push_back(answer.toStdString());
  if (by == QLatin1String("button"))
    w().click(f().PanelImgResize);
  else
    w().pressKey(Qt::Key_J, Qt::AltModifier);

  QCOMPARE(w().fake.prompts.textCalls.size(), size_t{1});
  const FakePrompts::TextCall& call = w().fake.prompts.textCalls.front();
  QCOMPARE(Q(call.title), Q(photo()));
  QCOMPARE(Q(call.prompt), QStringLiteral("percent,quality"));
  QCOMPARE(Q(call.value), QStringLiteral("100,92"));
  // An accepted answer closes the file panel at once, before the copy is waited for.
  QVERIFY(!f().PanelFilesBottom->isVisible());

  // The copy is written later, so this waits. The old file can't satisfy it, since its text is no
  // image and has no valid size.
  QTRY_COMPARE(QImageReader(Q(copy)).size(), size);
  QCOMPARE(QImageReader(Q(copy)).format(), QByteArray("jpeg"));
  // Waited for separately, because the file can be complete before the listing shows it.
  QTRY_COMPARE(w().names(), L({"notes.txt", "photo-j1.jpg", "photo.png"}));
  QCOMPARE(w().selectedName(), QStringLiteral("photo.png"));
  QCOMPARE(FileBytes(photo()), source);
  QVERIFY(w().fake.prompts.messages.empty());
}

void TestImageConvert::pngCopy() {
  start();
  // A PNG takes a single number. 25 percent of 400 × 300 gives the 100 × 75 checked below.
  w().fake.prompts.textAnswers.push_back("25");
  w().pressKey(Qt::Key_K, Qt::AltModifier);
  QCOMPARE(w().fake.prompts.textCalls.size(), size_t{1});
  QCOMPARE(Q(w().fake.prompts.textCalls.front().prompt), QStringLiteral("percent"));
  QCOMPARE(Q(w().fake.prompts.textCalls.front().value), QStringLiteral("100"));
  // A notice says the copy is at work; the new listing replaces it.
  QVERIFY(w().filesNoticeShown());

  const QString copy = Q(t().path("photo-p1.png"));
  QTRY_COMPARE(w().names(), L({"notes.txt", "photo-p1.png", "photo.png"}));
  QCOMPARE(w().selectedName(), QStringLiteral("photo.png"));
  QVERIFY(!w().filesNoticeShown());
  QImageReader reader(copy);
  QCOMPARE(reader.format(), QByteArray("png"));
  const QImage written = reader.read();
  QCOMPARE(written.size(), QSize(100, 75));
  // The source is RGB32, which has no alpha channel, and the copy must not gain one.
  QVERIFY(!written.hasAlphaChannel());
}

// Three outcomes are told apart. A number out of range draws the notice; a JPEG answer with no
// comma or with two is dropped without one; a cancelled prompt leaves everything as it was. Any
// refused JPEG answer closes the file panel, while a refused PNG percent leaves it open.
void TestImageConvert::refusedAnswers_data() {
  QTest::addColumn<QString>("key");     // J or K
  QTest::addColumn<QString>("answer");  // "cancel" for a cancelled prompt
  QTest::addColumn<bool>("notice");     // "Error!" drawn over the list
  QTest::addColumn<bool>("panelOpen");  // the file panel afterwards
  QTest::newRow("JPEG percent 201") << "J"
                                    << "201,92" << true << false;
  QTest::newRow("JPEG quality 9") << "J"
                                  << "100,9" << true << false;
  QTest::newRow("JPEG without a comma") << "J"
                                        << "100" << false << false;
  QTest::newRow("JPEG with two commas") << "J"
                                        << "50,80,1" << false << false;
  QTest::newRow("JPEG cancelled") << "J"
                                  << "cancel" << false << true;
  QTest::newRow("PNG percent 2") << "K"
                                 << "2" << true << true;
  QTest::newRow("PNG percent 201") << "K"
                                   << "201" << true << true;
  QTest::newRow("PNG cancelled") << "K"
                                 << "cancel" << false << true;
}

void TestImageConvert::refusedAnswers() {
  QFETCH(QString, key);
  QFETCH(QString, answer);
  QFETCH(bool, notice);
  QFETCH(bool, panelOpen);
  start();
  w().run(Command::ShowFileInfo);
  // Clears whatever was drawn over the list, so a notice seen later can only come from the answer.
  w().redrawFiles();
  QVERIFY(!w().filesNoticeShown());

  // The word in the table stands for a cancelled prompt, which the fake gives as nullopt and not
  // as text.
  if (answer == QLatin1String("cancel"))
    w().fake.prompts.textAnswers.push_back(std::nullopt);
  else
    w().fake.prompts.textAnswers.push_back(answer.toStdString());
  w().pressKey(key == QLatin1String("J") ? Qt::Key_J : Qt::Key_K, Qt::AltModifier);
  QCOMPARE(w().fake.prompts.textCalls.size(), size_t{1});

  QCOMPARE(w().filesNoticeShown(), notice);
  QCOMPARE(f().PanelFilesBottom->isVisible(), panelOpen);
  // Nothing is written, also not a little later.
  QTest::qWait(200);
  // The wait before this gives a copy wrongly started in the background time to appear; without it
  // the checks could pass too early.
  QCOMPARE(w().names(), L({"notes.txt", "photo.png"}));
  QVERIFY(!Tree::exists(t().path("photo-j1.jpg")));
  QVERIFY(!Tree::exists(t().path("photo-p1.png")));
}

// Both conditions are tried alone: first the explorer is open on a text file, then a picture is
// selected but the explorer is hidden. In neither case may the prompt even be asked.
void TestImageConvert::onlyForAPictureInTheExplorer() {
  start("notes.txt");
  w().pressKey(Qt::Key_J, Qt::AltModifier);
  w().pressKey(Qt::Key_K, Qt::AltModifier);
  QVERIFY(w().fake.prompts.textCalls.empty());

  // Selects the picture before hiding the explorer, so the hidden layer is the only thing left to
  // stop the keys.
  w().list(t().root(), photo());
  ShowLayer(f(), Layer::Explorer, false);
  w().pressKey(Qt::Key_J, Qt::AltModifier);
  w().pressKey(Qt::Key_K, Qt::AltModifier);
  QVERIFY(w().fake.prompts.textCalls.empty());
}

// A picture that cannot be read is said so in a message; nothing is
// written and the listing stays.
void TestImageConvert::failureIsShown() {
  // Made before start(), which lists the folder and selects this file. The name ends in .png, so
  // the size is still asked for, and the failure comes only when the content is read.
  t().file("broken.png", "not a picture");
  start("broken.png");
  w().fake.prompts.textAnswers.push_back("50,80");
  w().pressKey(Qt::Key_J, Qt::AltModifier);
  // The failure arrives after the key press has been handled, so the message is waited for. It
  // must name the full path of the source.
  QTRY_COMPARE(w().fake.prompts.messages.size(), size_t{1});
  QVERIFY2(Q(w().fake.prompts.messages.front()).contains(Q(t().path("broken.png"))),
           w().fake.prompts.messages.front().c_str());
  QCOMPARE(w().names(), L({"broken.png", "notes.txt", "photo.png"}));
  QVERIFY(!Tree::exists(t().path("broken-j1.jpg")));
  QCOMPARE(w().selectedName(), QStringLiteral("broken.png"));
}

// The copy is written while the user goes on: a folder opened meanwhile
// stays, and a closed explorer stays closed.
void TestImageConvert::finishedWhileElsewhere() {
  start();
  const std::string sub = t().folder("sub");
  t().file("sub/x.txt");
  w().fake.prompts.textAnswers.push_back("50");
  w().pressKey(Qt::Key_K, Qt::AltModifier);
  // Leaves the folder right after the key press, before the test waits for the copy.
  w().list(sub);
  QTRY_VERIFY(Tree::exists(t().path("photo-p1.png")));
  // The file can exist before the window has dealt with the finished copy. The pause lets that
  // step run, so a wrong jump back to the source folder would show.
  QTest::qWait(100);
  QCOMPARE(Q(w().state().ExplorerFolder), Q(sub));
  QCOMPARE(w().names(), L({"x.txt"}));

  // Second half: back to the picture, then the explorer is closed while the JPEG is being written.
  // The finished copy must not open it again.
  w().list(t().root(), photo());
  w().fake.prompts.textAnswers.push_back("60,80");
  w().pressKey(Qt::Key_J, Qt::AltModifier);
  ShowLayer(f(), Layer::Explorer, false);
  QTRY_VERIFY(Tree::exists(t().path("photo-j1.jpg")));
  QTest::qWait(100);
  QVERIFY(!f().PanelFiles->isVisible());
}

QTEST_MAIN(TestImageConvert)
#include "tst_imageconvert.moc"
