// The key table: which command a key press runs, by key, modifiers and the
// layers open.

#include <QtTest>
#include <set>

#include "commands/KeyTable.h"

Q_DECLARE_METATYPE(Command)

class TestKeyTable : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void commandForKey_data();
  void commandForKey();
  void keyCodes_data();
  void keyCodes();
  void modeOfPanels();
  void everyCommandHasAKey();
  void webSearchOf();
};

namespace {
constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
constexpr Qt::KeyboardModifiers kAlt = Qt::AltModifier;
constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers kShift = Qt::ShiftModifier;

constexpr KeyMode kList = 0;
constexpr KeyMode kEdit = Mode::EditPanel;
constexpr KeyMode kExplorer = Mode::Explorer;
constexpr KeyMode kFilePanel = Mode::Explorer | Mode::FilePanel;
constexpr KeyMode kImage = Mode::ImageViewer;
constexpr KeyMode kTextInExplorer = Mode::Explorer | Mode::TextViewer;

void Row(const char* name, int qtKey, Qt::KeyboardModifiers modifiers, KeyMode mode, Command command) {
  QTest::newRow(name) << qtKey << static_cast<int>(modifiers) << mode << command;
}
}  // namespace

void TestKeyTable::commandForKey_data() {
  QTest::addColumn<int>("qtKey");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<KeyMode>("mode");
  QTest::addColumn<Command>("command");

  using C = Command;
  // The modifier rule.
  Row("Enter on the list", Qt::Key_Return, kNone, kList, C::OpenSelectedFav);
  Row("Ctrl+Enter acts as Enter", Qt::Key_Return, kCtrl, kList, C::OpenSelectedFav);
  Row("keypad Enter acts as Enter", Qt::Key_Enter, Qt::KeypadModifier, kList, C::OpenSelectedFav);
  Row("Alt+F1 acts as F1", Qt::Key_F1, kAlt, kList, C::WebSearch1);
  Row("E without Alt does nothing", Qt::Key_E, kNone, kList, C::None);
  Row("Ctrl+E does nothing", Qt::Key_E, kCtrl, kList, C::None);
  Row("Alt+E", Qt::Key_E, kAlt, kList, C::OpenEditPanel);
  Row("Ctrl+Alt+E: Alt is held", Qt::Key_E, kAlt | kCtrl, kList, C::OpenEditPanel);
  Row("2 without Alt does nothing", Qt::Key_2, kNone, kList, C::None);
  Row("Alt+keypad 2 is no digit key", Qt::Key_2, kAlt | Qt::KeypadModifier, kList, C::None);
  Row("the Ctrl key itself", Qt::Key_Control, kCtrl, kList, C::OpenSelectedInViewer);
  Row("Alt alone does nothing", Qt::Key_Alt, kAlt, kList, C::None);
  Row("unknown key", Qt::Key_Tab, kNone, kList, C::None);

  // Bookmark list.
  Row("list: Esc", Qt::Key_Escape, kNone, kList, C::CloseViewers);
  Row("list: Right", Qt::Key_Right, kNone, kList, C::ExploreSelectedFav);
  Row("list: Left does nothing", Qt::Key_Left, kNone, kList, C::None);
  Row("list: Up", Qt::Key_Up, kNone, kList, C::SelectPrevRow);
  Row("list: End", Qt::Key_End, kNone, kList, C::SelectLastRow);
  Row("list: Backspace does nothing", Qt::Key_Backspace, kNone, kList, C::None);
  Row("list: F2 searches", Qt::Key_F2, kNone, kList, C::WebSearch2);
  Row("list: F5 folders", Qt::Key_F5, kNone, kList, C::ShowDirs);
  Row("list: F8 does nothing", Qt::Key_F8, kNone, kList, C::None);
  Row("list: Alt+8 sorts by count", Qt::Key_8, kAlt, kList, C::SortByCount);
  Row("list: Alt+X", Qt::Key_X, kAlt, kList, C::ReadAndDrop);
  Row("list: Alt+Q does nothing", Qt::Key_Q, kAlt, kList, C::None);
  Row("list: Alt+Z does nothing", Qt::Key_Z, kAlt, kList, C::None);
  Row("list: Alt+K always", Qt::Key_K, kAlt, kList, C::ConvertToPng);

  // Edit panel.
  Row("edit: Enter commits", Qt::Key_Return, kNone, kEdit, C::CommitEdit);
  Row("edit: Ctrl+Enter commits", Qt::Key_Return, kCtrl, kEdit, C::CommitEdit);
  Row("edit: Right does nothing", Qt::Key_Right, kNone, kEdit, C::None);
  Row("edit: Down does nothing", Qt::Key_Down, kNone, kEdit, C::None);
  Row("edit: Alt+Q", Qt::Key_Q, kAlt, kEdit, C::DeleteWhileEditing);
  Row("edit: Esc", Qt::Key_Escape, kNone, kEdit, C::CloseViewers);
  Row("edit over explorer: Enter commits", Qt::Key_Return, kNone, kEdit | kExplorer, C::CommitEdit);

  // Explorer.
  Row("explorer: Alt+2 still searches", Qt::Key_2, kAlt, kExplorer, C::ClipboardSearch2);
  Row("explorer: F2 file info", Qt::Key_F2, kNone, kExplorer, C::ShowFileInfo);
  Row("explorer: F1 still searches", Qt::Key_F1, kNone, kExplorer, C::WebSearch1);
  Row("explorer: F5 reloads", Qt::Key_F5, kNone, kExplorer, C::ReloadFolder);
  Row("explorer: Enter", Qt::Key_Return, kNone, kExplorer, C::OpenExplorerEntry);
  Row("explorer: Left closes it", Qt::Key_Left, kNone, kExplorer, C::CloseExplorer);
  Row("explorer: Right on the list's bookmark", Qt::Key_Right, kNone, kExplorer, C::ExploreSelectedFav);
  Row("explorer: Down", Qt::Key_Down, kNone, kExplorer, C::SelectNextFile);
  Row("explorer: Home", Qt::Key_Home, kNone, kExplorer, C::SelectFirstFile);
  Row("explorer: Backspace", Qt::Key_Backspace, kNone, kExplorer, C::FolderUp);
  Row("explorer: Alt+9 sorts by time", Qt::Key_9, kAlt, kExplorer, C::SortFilesByTime);
  Row("explorer: Alt+0 sorts bookmarks", Qt::Key_0, kAlt, kExplorer, C::SortByDateM);
  Row("explorer: Alt+X does nothing", Qt::Key_X, kAlt, kExplorer, C::None);
  Row("explorer: Alt+Z", Qt::Key_Z, kAlt, kExplorer, C::MoveSelectedFile);
  Row("explorer: F8 does nothing", Qt::Key_F8, kNone, kExplorer, C::None);

  // File panel (inside the explorer).
  Row("file panel: Enter renames", Qt::Key_Return, kNone, kFilePanel, C::RenameSelected);
  Row("file panel: F8 deletes", Qt::Key_F8, kNone, kFilePanel, C::DeleteFile);
  Row("file panel: Backspace does nothing", Qt::Key_Backspace, kNone, kFilePanel, C::None);
  Row("file panel: Up does nothing", Qt::Key_Up, kNone, kFilePanel, C::None);
  Row("file panel: Left does nothing", Qt::Key_Left, kNone, kFilePanel, C::None);
  Row("file panel: F2 file info", Qt::Key_F2, kNone, kFilePanel, C::ShowFileInfo);

  // Viewers.
  Row("image viewer: Down next", Qt::Key_Down, kNone, kImage, C::NextImage);
  Row("image viewer over explorer: Up previous", Qt::Key_Up, kNone, kImage | kExplorer, C::PrevImage);
  Row("image viewer: Right does nothing", Qt::Key_Right, kNone, kImage, C::None);
  Row("image viewer: Left does nothing", Qt::Key_Left, kNone, kImage | kExplorer, C::None);
  Row("image viewer: Home on the list", Qt::Key_Home, kNone, kImage, C::SelectFirstRow);
  Row("image viewer: Alt+M", Qt::Key_M, kAlt | kShift, kImage, C::RandomImage);
  Row("text viewer: Down moves the explorer", Qt::Key_Down, kNone, kTextInExplorer, C::SelectNextFile);
  Row("text viewer: Ctrl key", Qt::Key_Control, kCtrl, kTextInExplorer, C::OpenSelectedInViewer);
}

void TestKeyTable::commandForKey() {
  QFETCH(int, qtKey);
  QFETCH(int, modifiers);
  QFETCH(KeyMode, mode);
  QFETCH(Command, command);
  QCOMPARE(static_cast<int>(CommandForKey(qtKey, Qt::KeyboardModifiers(modifiers), mode)),
           static_cast<int>(command));
}

void TestKeyTable::keyCodes_data() {
  QTest::addColumn<int>("qtKey");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<int>("code");
  QTest::newRow("Backspace") << int(Qt::Key_Backspace) << 0 << 8;
  QTest::newRow("Return") << int(Qt::Key_Return) << 0 << 13;
  QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 13;
  QTest::newRow("Shift") << int(Qt::Key_Shift) << int(Qt::ShiftModifier) << 16;
  QTest::newRow("Ctrl") << int(Qt::Key_Control) << int(Qt::ControlModifier) << 17;
  QTest::newRow("Alt") << int(Qt::Key_Alt) << int(Qt::AltModifier) << 18;
  QTest::newRow("Esc") << int(Qt::Key_Escape) << 0 << 27;
  QTest::newRow("Space") << int(Qt::Key_Space) << 0 << 32;
  QTest::newRow("End") << int(Qt::Key_End) << 0 << 35;
  QTest::newRow("Home") << int(Qt::Key_Home) << 0 << 36;
  QTest::newRow("Left") << int(Qt::Key_Left) << 0 << 37;
  QTest::newRow("Up") << int(Qt::Key_Up) << 0 << 38;
  QTest::newRow("Right") << int(Qt::Key_Right) << 0 << 39;
  QTest::newRow("Down") << int(Qt::Key_Down) << 0 << 40;
  QTest::newRow("keypad Down") << int(Qt::Key_Down) << int(Qt::KeypadModifier) << 40;
  QTest::newRow("Delete") << int(Qt::Key_Delete) << 0 << 46;
  QTest::newRow("0") << int(Qt::Key_0) << 0 << 48;
  QTest::newRow("9") << int(Qt::Key_9) << int(Qt::AltModifier) << 57;
  QTest::newRow("keypad 9") << int(Qt::Key_9) << int(Qt::KeypadModifier) << 0;
  QTest::newRow("A") << int(Qt::Key_A) << 0 << 65;
  QTest::newRow("Z") << int(Qt::Key_Z) << int(Qt::ShiftModifier) << 90;
  QTest::newRow("F1") << int(Qt::Key_F1) << 0 << 112;
  QTest::newRow("F12") << int(Qt::Key_F12) << 0 << 123;
  QTest::newRow("F13 unknown") << int(Qt::Key_F13) << 0 << 0;
  QTest::newRow("exclamation mark unknown") << int(Qt::Key_Exclam) << 0 << 0;
}

void TestKeyTable::keyCodes() {
  QFETCH(int, qtKey);
  QFETCH(int, modifiers);
  QFETCH(int, code);
  QCOMPARE(KeyCodeFromQt(qtKey, Qt::KeyboardModifiers(modifiers)), code);
}

void TestKeyTable::modeOfPanels() {
  QCOMPARE(ModeOf(OpenLayers{}), KeyMode{0});
  OpenLayers layers;
  layers.set(Layer::Explorer, true);
  layers.set(Layer::FilePanel, true);
  QCOMPARE(ModeOf(layers), Mode::Explorer | Mode::FilePanel);
  // The file panel and the text viewer left open in a closed explorer.
  layers.set(Layer::TextViewer, true);
  layers.set(Layer::Explorer, false);
  QCOMPARE(ModeOf(layers), KeyMode{0});
  layers = OpenLayers{};
  layers.set(Layer::EditPanel, true);
  layers.set(Layer::ImageViewer, true);
  layers.set(Layer::History, true);
  QCOMPARE(ModeOf(layers), Mode::EditPanel | Mode::ImageViewer | Mode::History);
}

void TestKeyTable::everyCommandHasAKey() {
  // A command the table never yields would be dead code in the window.
  std::set<int> reached;
  for (const KeyRow& row : KeyTable()) reached.insert(static_cast<int>(row.command));
  for (int c = static_cast<int>(Command::CloseViewers); c <= static_cast<int>(Command::OpenSelectedInViewer);
       ++c)
    QVERIFY2(reached.count(c) == 1, qPrintable(QStringLiteral("command %1 has no key").arg(c)));
}

void TestKeyTable::webSearchOf() {
  QCOMPARE(WebSearchOf(Command::WebSearch3).engine, 3);
  QVERIFY(!WebSearchOf(Command::WebSearch3).fromClipboard);
  QCOMPARE(WebSearchOf(Command::ClipboardSearch4).engine, 4);
  QVERIFY(WebSearchOf(Command::ClipboardSearch4).fromClipboard);
  QCOMPARE(WebSearchOf(Command::ShowDirs).engine, 0);
}

QTEST_APPLESS_MAIN(TestKeyTable)
#include "tst_keytable.moc"
