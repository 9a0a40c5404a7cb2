// One tick of the clipboard capture: what is captured, what the title bar
// says, when a notification goes out, and secrets kept out of sight.

#include <QtTest>
#include <optional>
#include <string>

#include "../support/WebAddressRule.h"
#include "clipboard/ClipCapture.h"
#include "platform/fake/FakeClipboard.h"
#include "store/FavRecord.h"
#include "store/LineList.h"

class TestClipCapture : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void tick_data();
  void tick();
  void lookupOnlyForAddresses();
  void secretIsNotRead();
  void idleTicksSkipTheLookup_data();
  void idleTicksSkipTheLookup();
};

namespace {
std::string Bytes(const QByteArray& b) { return std::string(b.constData(), static_cast<size_t>(b.size())); }

const QByteArray kNoCaption = "(unchanged)";
}  // namespace

void TestClipCapture::tick_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<QByteArray>("hint");  // x-kde-passwordManagerHint; empty: not offered
  QTest::addColumn<QByteArray>("notifications");
  QTest::addColumn<bool>("add");
  QTest::addColumn<bool>("notify");
  QTest::addColumn<QByteArray>("caption");

  const QByteArray yes = "yes";
  QTest::newRow("new address") << QByteArray("https://new.example/") << QByteArray() << yes << true << true
                               << kNoCaption;
  QTest::newRow("new address, notifications off") << QByteArray("https://new.example/") << QByteArray()
                                                  << QByteArray("no") << true << false << kNoCaption;
  QTest::newRow("new address, notifications \"Yes\"") << QByteArray("HTTP://NEW.example/") << QByteArray()
                                                      << QByteArray("Yes") << true << false << kNoCaption;
  QTest::newRow("new ftp address") << QByteArray("ftp://files.example/") << QByteArray() << yes << true
                                   << true << kNoCaption;
  QTest::newRow("known address") << QByteArray("https://known.example/") << QByteArray() << yes << false
                                 << false << QByteArray("[exists] Clipboard text: https://known.example/");
  QTest::newRow("known address in other case")
      << QByteArray("HTTPS://Known.Example/") << QByteArray() << yes << false << false
      << QByteArray("[exists] Clipboard text: HTTPS://Known.Example/");
  QTest::newRow("address with a caret") << QByteArray("https://e.org/?a^b") << QByteArray() << yes << false
                                        << false << QByteArray("Clipboard text: https://e.org/?a^b");
  QTest::newRow("address with LF") << QByteArray("https://e.org/\nhttps://f.org/") << QByteArray() << yes
                                   << false << false
                                   << QByteArray("Clipboard text: https://e.org/\nhttps://f.org/");
  QTest::newRow("address ending in CR LF") << QByteArray("https://e.org/\r\n") << QByteArray() << yes << false
                                           << false << QByteArray("Clipboard text: https://e.org/\r\n");
  QTest::newRow("empty") << QByteArray() << QByteArray() << yes << false << false
                         << QByteArray("Clipboard text: <empty>");
  QTest::newRow("plain text") << QByteArray("hello") << QByteArray() << yes << false << false
                              << QByteArray("Clipboard text: hello");
  QTest::newRow("99 bytes whole") << QByteArray(99, 'a') << QByteArray() << yes << false << false
                                  << QByteArray("Clipboard text: ") + QByteArray(99, 'a');
  QTest::newRow("100 bytes cut") << QByteArray("0123456789abcdefghij") + QByteArray(80, 'z') << QByteArray()
                                 << yes << false << false
                                 << QByteArray("Clipboard text: 0123456789abcdefghij + 80 characters");
  QTest::newRow("a character across byte 20 is not split")
      << QByteArray(19, 'a') + "\xE2\x82\xAC" + QByteArray(90, 'b') << QByteArray() << yes << false << false
      << QByteArray("Clipboard text: ") + QByteArray(19, 'a') + " + 93 characters";
  QTest::newRow("a character ending at byte 20 is shown")
      << QByteArray(18, 'a') + "\xC3\xA9" + QByteArray(90, 'b') << QByteArray() << yes << false << false
      << QByteArray("Clipboard text: ") + QByteArray(18, 'a') + "\xC3\xA9 + 90 characters";
  QTest::newRow("long new address captured whole") << QByteArray("https://e.org/") + QByteArray(200, 'p')
                                                   << QByteArray() << yes << true << true << kNoCaption;
  // An address is at most kCaptureMaxBytes long; a longer text is shown,
  // not captured, and only its start leaves the clipboard.
  const QByteArray site = "https://e.org/";
  const auto longest = static_cast<qsizetype>(kCaptureMaxBytes);
  QTest::newRow("address of the longest length captured")
      << site + QByteArray(longest - site.size(), 'p') << QByteArray() << yes << true << true << kNoCaption;
  QTest::newRow("address a byte longer shown as text")
      << site + QByteArray(longest + 1 - site.size(), 'p') << QByteArray() << yes << false << false
      << "Clipboard text: https://e.org/pppppp + " + QByteArray::number(longest + 1 - 20) + " characters";
  QTest::newRow("20 MB address shown as text")
      << site + QByteArray(20 << 20, 'p') << QByteArray() << yes << false << false
      << "Clipboard text: https://e.org/pppppp + " + QByteArray::number((20 << 20) + site.size() - 20) +
             " characters";
  QTest::newRow("long text of wide characters: their bytes counted")
      << QByteArray("\xE2\x82\xAC").repeated(longest) << QByteArray() << yes << false << false
      << "Clipboard text: " + QByteArray("\xE2\x82\xAC").repeated(6) + " + " +
             QByteArray::number(3 * longest - 18) + " characters";
  QTest::newRow("secret address") << QByteArray("https://new.example/") << QByteArray("secret") << yes
                                  << false << false << QByteArray("Clipboard text: <hidden>");
  QTest::newRow("secret text") << QByteArray("hunter2") << QByteArray("secret") << yes << false << false
                               << QByteArray("Clipboard text: <hidden>");
  QTest::newRow("hint other than secret")
      << QByteArray("https://new.example/") << QByteArray("public") << yes << true << true << kNoCaption;
}

void TestClipCapture::tick() {
  QFETCH(QByteArray, text);
  QFETCH(QByteArray, hint);
  QFETCH(QByteArray, notifications);
  QFETCH(bool, add);
  QFETCH(bool, notify);
  QFETCH(QByteArray, caption);

  LineList FavList;
  FavList.append("https://known.example/^music^3^23.01.01 10:00:00^23.01.02 10:00:00");
  FavList.append("notes^.text^0^^");

  FakeClipboard clipboard;
  clipboard.content = Bytes(text);
  if (!hint.isEmpty()) {
    clipboard.types.push_back("x-kde-passwordManagerHint");
    clipboard.data["x-kde-passwordManagerHint"] = Bytes(hint);
  }

  const ClipboardSnapshot clip = ReadClipboard(clipboard, kCaptureMaxBytes);
  QVERIFY(clipboard.mostBytesRead <= kCaptureMaxBytes);
  const ClipCapture capture =
      DecideCapture(clip, Bytes(notifications), IsWebAddressRule,
                    [&](const std::string& path) { return FindFavByPath(FavList, path); });
  QCOMPARE(capture.addLink, add);
  QCOMPARE(capture.notify, notify);
  if (caption == kNoCaption)
    QCOMPARE(capture.caption, std::nullopt);
  else
    QCOMPARE(capture.caption, std::optional<std::string>(Bytes(caption)));
}

void TestClipCapture::lookupOnlyForAddresses() {
  // The lookup walks every bookmark: a tick spends it on addresses only.
  int lookups = 0;
  const auto find = [&](const std::string&) {
    ++lookups;
    return -1;
  };
  DecideCapture(ClipboardSnapshot{"some words", false}, "yes", IsWebAddressRule, find);
  DecideCapture(ClipboardSnapshot{{}, true}, "yes", IsWebAddressRule, find);
  QCOMPARE(lookups, 0);
  DecideCapture(ClipboardSnapshot{"https://e.org/", false}, "yes", IsWebAddressRule, find);
  QCOMPARE(lookups, 1);
}

void TestClipCapture::secretIsNotRead() {
  FakeClipboard clipboard;
  clipboard.content = "hunter2";
  clipboard.types = {"text/plain", "x-kde-passwordManagerHint"};
  clipboard.data["x-kde-passwordManagerHint"] = "secret";
  const ClipboardSnapshot clip = ReadClipboard(clipboard);
  QVERIFY(clip.secret);
  QVERIFY(clip.text.empty());
  QCOMPARE(clipboard.textReads, 0);

  // The hint's data alone, without the type listed, is not trusted.
  clipboard.types = {"text/plain"};
  QVERIFY(!ReadClipboard(clipboard).secret);
  QCOMPARE(clipboard.textReads, 1);
}

void TestClipCapture::idleTicksSkipTheLookup_data() {
  QTest::addColumn<QByteArray>("first");
  QTest::addColumn<QByteArray>("second");
  QTest::addColumn<bool>("favListChanged");
  QTest::addColumn<int>("lookups");  // over both ticks
  QTest::addColumn<bool>("secondAdds");
  QTest::addColumn<bool>("copiedAgain");  // the second tick sees a new copy

  const QByteArray known = "https://known.example/";
  const QByteArray fresh = "https://new.example/";
  QTest::newRow("same known address") << known << known << false << 1 << false << false;
  QTest::newRow("same known address, FavList changed") << known << known << true << 2 << false << false;
  QTest::newRow("another address") << known << QByteArray("HTTPS://KNOWN.example/") << false << 2 << false
                                   << false;
  // Adding changes FavList; until the caller has, the address is looked up
  // again, but the copy captured is never captured twice (deleted since,
  // it stays deleted).
  QTest::newRow("new address is never taken as decided") << fresh << fresh << false << 2 << false << false;
  QTest::newRow("copied again, captured again") << fresh << fresh << false << 2 << true << true;
  QTest::newRow("plain text twice") << QByteArray("words") << QByteArray("words") << false << 0 << false << false;
}

void TestClipCapture::idleTicksSkipTheLookup() {
  QFETCH(QByteArray, first);
  QFETCH(QByteArray, second);
  QFETCH(bool, favListChanged);
  QFETCH(int, lookups);
  QFETCH(bool, secondAdds);
  QFETCH(bool, copiedAgain);

  LineList FavList;
  FavList.append("https://known.example/^music^3^23.01.01 10:00:00^23.01.02 10:00:00");
  int calls = 0;
  const auto find = [&](const std::string& path) {
    ++calls;
    return FindFavByPath(FavList, path);
  };
  CaptureMemo memo;
  const ClipCapture once =
      memo.Decide(ClipboardSnapshot{Bytes(first), false}, FavList.version(), "yes", IsWebAddressRule, find);
  if (favListChanged) FavList.append("other^tag^0^^");
  const ClipCapture twice =
      memo.Decide(ClipboardSnapshot{Bytes(second), false, copiedAgain ? 2u : 0u}, FavList.version(), "yes",
                  IsWebAddressRule, find);
  QCOMPARE(calls, lookups);
  QCOMPARE(twice.addLink, secondAdds);
  if (first == second && !favListChanged && !once.addLink) QCOMPARE(twice.caption, once.caption);
}

QTEST_APPLESS_MAIN(TestClipCapture)
#include "tst_clipcapture.moc"
