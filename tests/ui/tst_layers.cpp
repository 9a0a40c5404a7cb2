// Escape peels the layers over the bookmark list, one per press, in their
// order of priority, and then clears the search.

#include "app/ui/Layers.h"
#include "app/ui/WindowChrome.h"
#include "support/TestWindow.h"
#include "view/ui/SearchOps.h"
#include "view/ui/ViewOps.h"

namespace {

const char kLinks[] =
    "#20202A^-settings-Color-Main^0^23.04.01 10:00:00^23.04.01 10:00:00\n"
    "#D0D0D0^-settings-Color-Main-Text^0^23.04.01 10:00:00^23.04.01 10:00:00\n"
    "https://b.example/^news, music^3^23.03.02 10:00:00^23.03.05 10:00:00\n"
    "https://a.example/^music docs^9^23.03.01 10:00:00^23.03.09 10:00:00\n"
    "https://c.example/^misc^1^23.03.03 10:00:00^23.03.03 10:00:00\n"
    "http://plain.example/^old^1^23.03.03 10:00:00^23.03.03 10:00:00\n";

}  // namespace

class TestLayers : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void init();
  void cleanup();

  void escapeClosesOneLayerPerPress();
  void textViewerClosesBeforeTheExplorer();
  void escapeInANewWindowClearsTheSearch();

 private:
  TForm1& f() { return *w_->form; }
  std::unique_ptr<TestWindow> w_;
};

void TestLayers::init() {
  w_ = std::make_unique<TestWindow>();
  w_->start(kLinks);
}

void TestLayers::cleanup() { w_.reset(); }

void TestLayers::escapeClosesOneLayerPerPress() {
  f().MemoSearch->setPlainText(QStringLiteral("example"));
  RunSearch(f(), "example");
  QCOMPARE(f().state.ViewList.count(), 4);

  // Every layer open at once; the image viewer grew the window.
  ShowLayer(f(), Layer::HelpPanel, true);
  ShowLayer(f(), Layer::EditPanel, true);
  ShowLayer(f(), Layer::Explorer, true);
  ShowLayer(f(), Layer::FilePanel, true);
  ApplyWindowSize(f(), 1.0f);
  ShowLayer(f(), Layer::ImageViewer, true);
  ShowLayer(f(), Layer::TextViewer, true);
  f().MemoTextViewer->setPlainText(QStringLiteral("some text"));
  ShowPopularTags(f());
  ShowLayer(f(), Layer::Popup, true);
  f().PanelPopup->raise();

  QWidget* const layers[] = {f().PanelPopup,       f().MemoPopular, f().PanelTextViewer, f().PanelImageViewer,
                             f().PanelFilesBottom, f().PanelFiles,  f().PanelInfo,       f().PanelMessage};
  const size_t count = std::size(layers);
  for (size_t i = 0; i < count; ++i) {
    QWidget* layer = layers[i];
    QVERIFY2(layer->isVisible(), qPrintable(layer->objectName()));
    w_->pressKey(Qt::Key_Escape);
    QVERIFY2(layer->isHidden(), qPrintable(layer->objectName()));
    // Only that one: the next layer is still there.
    if (i + 1 < count) QVERIFY(layers[i + 1]->isVisible());
    if (layer == f().MemoPopular) QVERIFY(f().MemoPopular->toPlainText().isEmpty());
    if (layer == f().PanelTextViewer) QVERIFY(f().MemoTextViewer->toPlainText().isEmpty());
    if (layer == f().PanelImageViewer) {
      QCOMPARE(f().geometry(), QRect(192, 108, 1536, 864));
      QVERIFY(f().ImageViewer->image().isNull());
    }
    // The search stays until every layer is closed.
    QCOMPARE(f().state.ViewList.count(), 4);
  }

  // Nothing left: the normal view with an empty search box.
  w_->pressKey(Qt::Key_Escape);
  QVERIFY(f().MemoSearch->toPlainText().isEmpty());
  QCOMPARE(f().state.ViewList.count(), 3);
}

void TestLayers::textViewerClosesBeforeTheExplorer() {
  ShowLayer(f(), Layer::Explorer, true);
  ShowLayer(f(), Layer::TextViewer, true);
  w_->pressKey(Qt::Key_Escape);
  QVERIFY(f().PanelTextViewer->isHidden());
  QVERIFY(f().PanelFiles->isVisible());
  // The popular tags over an open text viewer go first.
  ShowLayer(f(), Layer::TextViewer, true);
  ShowPopularTags(f());
  w_->pressKey(Qt::Key_Escape);
  QVERIFY(f().MemoPopular->isHidden());
  QVERIFY(f().PanelTextViewer->isVisible());
  w_->pressKey(Qt::Key_Escape);
  w_->pressKey(Qt::Key_Escape);
  QVERIFY(f().PanelFiles->isHidden());
}

void TestLayers::escapeInANewWindowClearsTheSearch() {
  // Layers never shown yet are skipped.
  f().MemoSearch->setPlainText(QStringLiteral("misc"));
  RunSearch(f(), "misc");
  QCOMPARE(f().state.ViewList.count(), 1);
  w_->pressKey(Qt::Key_Escape);
  QCOMPARE(f().state.ViewList.count(), 3);
  QVERIFY(f().MemoSearch->toPlainText().isEmpty());
}

QTEST_MAIN(TestLayers)
#include "tst_layers.moc"
