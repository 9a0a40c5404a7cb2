// The open layers as one value: Escape closes the uppermost first, and the
// layers inside the explorer are on screen only with it.

#include <QtTest>

#include "app/OpenLayers.h"

Q_DECLARE_METATYPE(OpenLayers)

class TestOpenLayers : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void uppermost_data();
  void uppermost();
  void escapePeelsInOrder();
};

namespace {

OpenLayers With(std::initializer_list<Layer> open) {
  OpenLayers layers;
  for (Layer layer : open) layers.set(layer, true);
  return layers;
}

}  // namespace

void TestOpenLayers::uppermost_data() {
  QTest::addColumn<OpenLayers>("layers");
  QTest::addColumn<int>("uppermost");  // -1: none
  auto row = [](const char* name, OpenLayers layers, int uppermost) {
    QTest::newRow(name) << layers << uppermost;
  };
  row("none", OpenLayers{}, -1);
  row("text viewer before the explorer", With({Layer::Explorer, Layer::TextViewer}), int(Layer::TextViewer));
  row("popular tags over the text viewer", With({Layer::Explorer, Layer::TextViewer, Layer::PopularTags}),
      int(Layer::PopularTags));
  row("file panel before the explorer", With({Layer::Explorer, Layer::FilePanel}), int(Layer::FilePanel));
  row("file panel left in a closed explorer", With({Layer::FilePanel, Layer::EditPanel}),
      int(Layer::EditPanel));
  row("text viewer left in a closed explorer", With({Layer::TextViewer}), -1);
  row("image viewer over the explorer", With({Layer::ImageViewer, Layer::FilePanel, Layer::Explorer}),
      int(Layer::ImageViewer));
  row("edit panel before the help panel", With({Layer::HelpPanel, Layer::EditPanel}), int(Layer::EditPanel));
}

void TestOpenLayers::uppermost() {
  QFETCH(OpenLayers, layers);
  QFETCH(int, uppermost);
  const std::optional<Layer> top = layers.uppermost();
  QCOMPARE(top ? int(*top) : -1, uppermost);
}

void TestOpenLayers::escapePeelsInOrder() {
  const Layer order[] = {Layer::Popup,      Layer::PopularTags, Layer::History,
                         Layer::TextViewer, Layer::ImageViewer, Layer::FilePanel,
                         Layer::Explorer,   Layer::EditPanel,   Layer::HelpPanel};
  OpenLayers layers;
  for (Layer layer : order) layers.set(layer, true);
  for (Layer layer : order) {
    QVERIFY(layers.uppermost() == layer);
    layers.set(layer, false);
    QVERIFY(!layers.isOpen(layer));
  }
  QVERIFY(!layers.uppermost());
}

QTEST_APPLESS_MAIN(TestOpenLayers)
#include "tst_openlayers.moc"
