// The edit box: pasting with nothing to paste, and exact text that is laid
// out only when seen.

#include <QClipboard>
#include <QMimeData>
#include <QTextBlock>
#include <QtTest>

#include "widgets/EditBox.h"

namespace {

// Reaches the protected insertion, as a drop or Qt's own paste does.
class OpenEditBox : public EditBox {
 public:
  using EditBox::canInsertFromMimeData;
  using EditBox::insertFromMimeData;
};

// Nothing at all, as a clipboard without an owner hands it out.
QMimeData* NoFormats() { return new QMimeData; }

QMimeData* HtmlOnly() {
  auto* data = new QMimeData;
  data->setHtml(QStringLiteral("<b>bold</b>"));
  return data;
}

QString LongText(qsizetype length) {
  QString text = QStringLiteral("https://long.example/");
  while (text.size() < length) text += QLatin1Char("abcdefghij+/"[text.size() % 12]);
  return text;
}

}  // namespace

class TestEditBox : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void pasteWithoutText_data();
  void pasteWithoutText();
  void pasteText();
  void insertWithoutData();
  void shortTextWaitsUntilShown();
  void longTextWaitsUntilShown();
  void longTextEditsStayExact();
  void longTextReplacedByOtherMeans();
  void longTextInABoxWithLineBreaks();
};

void TestEditBox::pasteWithoutText_data() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QTest::newRow("no formats, Ctrl+V") << 0 << int(Qt::Key_V) << int(Qt::ControlModifier);
  QTest::newRow("no formats, Shift+Insert") << 0 << int(Qt::Key_Insert) << int(Qt::ShiftModifier);
  QTest::newRow("html only, Ctrl+V") << 1 << int(Qt::Key_V) << int(Qt::ControlModifier);
}

void TestEditBox::pasteWithoutText() {
  QFETCH(int, kind);
  QFETCH(int, key);
  QFETCH(int, modifiers);
  EditBox box;
  box.show();
  box.setPlainText(QStringLiteral("kept"));
  QGuiApplication::clipboard()->setMimeData(kind == 0 ? NoFormats() : HtmlOnly());
  QTest::keyClick(&box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
  QTest::mouseClick(box.viewport(), Qt::MiddleButton);
  QCOMPARE(box.rawText(), QStringLiteral("kept"));
}

void TestEditBox::pasteText() {
  EditBox box;
  box.show();
  box.setPlainText(QStringLiteral("a"));
  box.moveCursor(QTextCursor::End);
  QGuiApplication::clipboard()->setText(QStringLiteral("b\u00A0c"));
  QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(box.rawText(), QStringLiteral("ab\u00A0c"));
}

void TestEditBox::insertWithoutData() {
  OpenEditBox box;
  box.setPlainText(QStringLiteral("kept"));
  QVERIFY(!box.canInsertFromMimeData(nullptr));
  std::unique_ptr<QMimeData> empty(NoFormats());
  QVERIFY(!box.canInsertFromMimeData(empty.get()));
  box.insertFromMimeData(nullptr);
  box.insertFromMimeData(empty.get());
  QCOMPARE(box.rawText(), QStringLiteral("kept"));
}

void TestEditBox::shortTextWaitsUntilShown() {
  EditBox box;
  const QString text = QStringLiteral("caf\u00E9\u00A0bar");
  box.setRawText(text);
  QCOMPARE(box.rawText(), text);
  // A hidden box costs no layout, however short its text.
  QVERIFY(box.document()->isEmpty());
  box.show();
  QCOMPARE(box.toPlainText(), QStringLiteral("caf\u00E9 bar"));
  QCOMPARE(box.rawText(), text);
}

void TestEditBox::longTextWaitsUntilShown() {
  QWidget panel;
  auto* box = new EditBox(&panel);
  box->setLineBreaksAllowed(false);
  panel.hide();
  const QString text = LongText(1'000'000);
  box->setRawText(text);
  QCOMPARE(box->rawText(), text);
  QVERIFY(box->document()->isEmpty());

  panel.show();
  QVERIFY(!box->document()->isEmpty());
  QCOMPARE(box->rawText(), text);
  // Laid out in pieces, none of them more than a few thousand characters.
  QVERIFY(box->document()->blockCount() > 100);
  for (QTextBlock b = box->document()->begin(); b.isValid(); b = b.next()) QVERIFY(b.length() < 10000);

  // A new selection while shown replaces it at once; an empty one empties.
  box->setRawText(QStringLiteral("short"));
  QCOMPARE(box->toPlainText(), QStringLiteral("short"));
  panel.hide();
  box->setRawText(text);
  box->setRawText(QString());
  QCOMPARE(box->rawText(), QString());
}

void TestEditBox::longTextEditsStayExact() {
  EditBox box;
  box.setLineBreaksAllowed(false);
  box.show();
  // A surrogate pair across the place where a piece would end.
  QString text = LongText(4095) + QStringLiteral("\U0001F600") + LongText(9000);
  text.replace(100, 1, QChar(0x00A0));
  box.setRawText(text);

  box.moveCursor(QTextCursor::End);
  QTest::keyClick(&box, Qt::Key_X);
  QCOMPARE(box.rawText(), text + QLatin1Char('x'));
  QTest::keyClick(&box, Qt::Key_Backspace);
  QCOMPARE(box.rawText(), text);

  // A line break pasted into the one line is dropped.
  QGuiApplication::clipboard()->setText(QStringLiteral("y\nz"));
  QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(box.rawText(), text + QStringLiteral("yz"));
  // Enter inserts nothing.
  QTest::keyClick(&box, Qt::Key_Return);
  QCOMPARE(box.rawText(), text + QStringLiteral("yz"));

  // Copied whole, without the breaks between the pieces.
  QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(QGuiApplication::clipboard()->text(), text + QStringLiteral("yz"));

  QTest::keyClick(&box, Qt::Key_Delete);
  QCOMPARE(box.rawText(), QString());
}

void TestEditBox::longTextReplacedByOtherMeans() {
  QWidget panel;
  auto* box = new EditBox(&panel);
  box->setLineBreaksAllowed(false);
  panel.show();
  box->setRawText(LongText(20000));
  // Filled some other way, the box reads as what it was given.
  box->setPlainText(QStringLiteral("a\nb"));
  QCOMPARE(box->rawText(), QStringLiteral("a\nb"));

  panel.hide();
  box->setRawText(LongText(20000));
  box->clear();
  QCOMPARE(box->rawText(), QString());
  panel.show();
  QVERIFY(box->document()->isEmpty());
}

void TestEditBox::longTextInABoxWithLineBreaks() {
  EditBox box;
  box.show();
  const QString text = LongText(10000) + QStringLiteral("\nsecond line");
  box.setRawText(text);
  QCOMPARE(box.document()->blockCount(), 2);
  box.moveCursor(QTextCursor::End);
  QTest::keyClick(&box, Qt::Key_X);
  QCOMPARE(box.rawText(), text + QLatin1Char('x'));
}

QTEST_MAIN(TestEditBox)
#include "tst_editbox.moc"
