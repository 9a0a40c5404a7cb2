// The key that finds the running window of a program folder.

#include <QtTest>
#include <string>

#include "app/InstanceKey.h"

// Checks that InstanceKey gives one stable name for a program folder and user, and a different one
// when either changes. The name has a fixed form whatever bytes the path holds. The data rows are
// compared with one reference pair, /home/ann/Tagvane and user 1000.
class TestInstanceKey : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void sameFolderSameKey();
  void otherFolderOrUserOtherKey_data();
  void otherFolderOrUserOtherKey();
  void keyIsAPlainName_data();
  void keyIsAPlainName();
};

void TestInstanceKey::sameFolderSameKey() {
  const std::string key = InstanceKey("/home/ann/Tagvane", "1000");
  QCOMPARE(InstanceKey("/home/ann/Tagvane", "1000"), key);
  // Trailing slashes, one or several, must not count, or the same folder spelled differently would
  // miss its running window.
  QCOMPARE(InstanceKey("/home/ann/Tagvane/", "1000"), key);
  QCOMPARE(InstanceKey("/home/ann/Tagvane//", "1000"), key);
}

void TestInstanceKey::otherFolderOrUserOtherKey_data() {
  QTest::addColumn<QString>("dir");
  QTest::addColumn<QString>("user");
  QTest::newRow("another folder") << QStringLiteral("/home/ann/Tagvane2") << QStringLiteral("1000");
  QTest::newRow("a parent folder") << QStringLiteral("/home/ann") << QStringLiteral("1000");
  QTest::newRow("another user") << QStringLiteral("/home/ann/Tagvane") << QStringLiteral("1001");
  QTest::newRow("case counts") << QStringLiteral("/home/ann/tagvane") << QStringLiteral("1000");
  // The separator keeps the two apart: "1000" + "0/..." is not "10000" + "/...".
  QTest::newRow("user and folder run together")
      << QStringLiteral("0/home/ann/Tagvane") << QStringLiteral("100");
}

void TestInstanceKey::otherFolderOrUserOtherKey() {
  QFETCH(QString, dir);
  QFETCH(QString, user);
  // In the last row, user 100 followed by 0/home/ann/Tagvane spells the same characters as the
  // reference, 1000/home/ann/Tagvane, so plain joining would make the keys equal.
  QVERIFY(InstanceKey(dir.toStdString(), user.toStdString()) != InstanceKey("/home/ann/Tagvane", "1000"));
}

void TestInstanceKey::keyIsAPlainName_data() {
  // The paths are bytes rather than QString because the invalid UTF-8 row would not survive a
  // conversion to QString and back.
  QTest::addColumn<QByteArray>("dir");
  QTest::newRow("root") << QByteArray("/");
  QTest::newRow("spaces and quotes") << QByteArray("/home/ann/my \"bookmarks\" & more");
  QTest::newRow("non-ASCII") << QByteArray("/home/ann/Lesezeichen \xc3\xa4\xc3\xb6");
  QTest::newRow("invalid UTF-8") << QByteArray("/srv/\xff\xfe");
  QTest::newRow("very long") << QByteArray(4000, 'x').prepend('/');
}

void TestInstanceKey::keyIsAPlainName() {
  QFETCH(QByteArray, dir);
  const std::string key = InstanceKey(dir.toStdString(), "1000");
  // The length is 40 for every row, from the one-character root to the path of 4001 bytes: 8
  // characters of prefix and 32 hex digits.
  QCOMPARE(key.size(), size_t(40));
  QCOMPARE(key.substr(0, 8), std::string("tagvane-"));
  for (char c : key.substr(8)) QVERIFY((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
}

QTEST_APPLESS_MAIN(TestInstanceKey)
#include "tst_instancekey.moc"
