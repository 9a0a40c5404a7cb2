// The keyboard on the window: which command a key runs in which layer, what
// it leaves behind, and that the focused box still receives every key.

#include <QDir>
#include <QStringList>

#include "app/ui/Layers.h"
#include "store/ui/FavEditOps.h"
#include "support/TestWindow.h"
#include "view/ui/ViewOps.h"

namespace {

// Feeds key presses to a window freshly built for each test and checks the state, the links file
// and the recorded calls of a fake desktop afterwards. The largest test is table driven: a row
// names the open panels, the selected line, a box text and a key, and its outcome string is taken
// apart by one shared checker that compares with a snapshot taken just before the key. The others
// follow single keys through focus, prompts and cancelled dialogs. All begin from these lines,
// whose fields are path, tag, count, date added and date accessed, split by "^".
const char kLinks[] =
    "#20202A^-settings-Color-Main^0^23.04.01 10:00:00^23.04.01 10:00:00\n"
    "#D0D0D0^-settings-Color-Main-Text^0^23.04.01 10:00:00^23.04.01 10:00:00\n"
    "https://search.example/?q=%s^-settings-Search-F1^0^23.01.01 09:00:00^23.01.01 09:00:00\n"
    "https://two.example/find/%s^-settings-Search-F2^0^23.01.01 09:00:00^23.01.01 09:00:00\n"
    "https://b.example/^news^3^23.03.02 10:00:00^23.03.05 10:00:00\n"
    "https://a.example/^docs^9^23.03.01 10:00:00^23.03.09 10:00:00\n"
    "see https://a.example/ later^.text^0^23.03.03 10:00:00^23.03.03 10:00:00\n";

// Matches at the start of a line, which is stricter than searching the whole file: a text that
// merely ends with the wanted path does not count.
bool HasLineStarting(const QByteArray& links, const QByteArray& start) {
  for (const QByteArray& line : links.split('\n'))
    if (line.startsWith(start)) return true;
  return false;
}

// Records the key presses a widget receives after the window has seen them.
class KeySpy : public QObject {
 public:
  QList<QKeyCombination> keys;

 protected:
  // Returning false lets the event go on to the box, so watching does not alter what the box does
  // with the key.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) keys.append(static_cast<QKeyEvent*>(event)->keyCombination());
    return false;
  }
};

}  // namespace

// Qt Test runs the private slots as tests and pairs a slot with the one of the same name plus
// "_data", which supplies its rows. Renaming one of a pair means renaming both.
class TestKeyCommands : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void init();
  void cleanup();

  void keyInLayer_data();
  void keyInLayer();
  void boxStillReceivesTheKey_data();
  void boxStillReceivesTheKey();
  void noteTakesTheSearchTextBelow150Bytes_data();
  void noteTakesTheSearchTextBelow150Bytes();
  void countGoesToTheLineSelectedBeforeThePrompt();
  void dialogsAddFoldersAndFiles();
  void keyRunsOnceWhereverTheFocusWent();

 private:
  // Valid only between init() and cleanup(), as the window exists only then.
  TForm1& f() { return *w_->form; }
  void selectTag(const std::string& tag);
  void verifyOutcome(const QString& outcome);

  std::unique_ptr<TestWindow> w_;
  // What the window looked like before the key, for "unchanged".
  QByteArray linksBefore_;
  // The text of the selected line, not its index, so that an edit to the line shows as a change
  // even when the selection stays put.
  std::string selectedBefore_;
  std::string sortBefore_;
  // A count of addresses opened before the key, so that addresses opened during the setup are not
  // put down to the key.
  size_t urlsBefore_ = 0;
};

// Called again for every data row, so no row sees a selection, sort order or file left by another.
void TestKeyCommands::init() {
  w_ = std::make_unique<TestWindow>();
  w_->start(kLinks);
}

// Destroys the window before the next init() builds one. The assignment there creates the new
// window first, so without this reset two would exist side by side for a moment.
void TestKeyCommands::cleanup() { w_.reset(); }

// Turns a tag into its row in the view. The row is checked before it is used, and a missing tag is
// named in the failure text.
void TestKeyCommands::selectTag(const std::string& tag) {
  const int row = w_->rowOfTag(tag);
  QVERIFY2(row >= 0, tag.c_str());
  SelectViewRow(f(), row);
}

// Each outcome is "what:value"; several are joined by ";".
void TestKeyCommands::verifyOutcome(const QString& outcomes) {
  // A reference to the live state, read after the key has run. A failing QCOMPARE or QVERIFY
  // returns from this method only, which is why keyInLayer() calls it as its last step.
  const AppState& state = f().state;
  const auto selectedTag = [&] {
    return QString::fromStdString(GetFav(state.FavList, state.SelectedFav).Tag);
  };
  for (const QString& outcome : outcomes.split(u';')) {
    const QString what = outcome.section(u':', 0, 0);
    const QString value = outcome.section(u':', 1);
    // Looked up for every outcome but read only by focus, shown and hidden, where the value is a
    // widget's object name.
    QWidget* named = f().findChild<QWidget*>(value);
    // Covers the file, the selected line, the sort order, opened addresses and paths, and
    // messages. Panels are not part of it, so a row that cares about one adds "shown:" or
    // "hidden:".
    if (what == QLatin1String("unchanged")) {
      QCOMPARE(w_->links(), linksBefore_);
      QCOMPARE(state.FavList[state.SelectedFav], selectedBefore_);
      QCOMPARE(state.SortBy, sortBefore_);
      QCOMPARE(w_->fake.opener.urls.size(), urlsBefore_);
      // Paths and messages are compared with empty rather than with a snapshot, so the setup must
      // not have caused any either.
      QVERIFY(w_->fake.opener.paths.empty());
      QVERIFY(w_->fake.prompts.messages.empty());
    } else if (what == QLatin1String("row")) {
      const int row = value.toInt();
      // A negative value counts from the end: with five rows, -1 stands for row 4. This keeps the
      // wrapping rows free of the view's exact length.
      const int expected = row < 0 ? state.ViewList.count() + row : row;
      QCOMPARE(state.ViewList.lastIndexOf(state.FavList[state.SelectedFav]), expected);
    } else if (what == QLatin1String("selected")) {
      QCOMPARE(selectedTag(), value);
    } else if (what == QLatin1String("url")) {
      // Exactly one more address than before, so a key that opens twice fails even if the last
      // address is right.
      QCOMPARE(w_->fake.opener.urls.size(), urlsBefore_ + 1);
      QCOMPARE(QString::fromStdString(w_->fake.opener.urls.back()), value);
    } else if (what == QLatin1String("stored")) {
      // Looks for the text anywhere in the file. Values that check a count end with "^", since
      // "^docs^1" would also match a count of 10.
      QVERIFY2(w_->links().contains(value.toUtf8()), qPrintable(value));
    } else if (what == QLatin1String("gone")) {
      QVERIFY(!w_->links().contains(value.toUtf8()));
      // Fails a row whose text was never in the file and whose key did nothing; the first check
      // alone would pass it.
      QVERIFY(w_->links() != linksBefore_);
    } else if (what == QLatin1String("message")) {
      // Compares the whole list, so a second message fails as well as a wrong one.
      QCOMPARE(w_->fake.prompts.messages, std::vector<std::string>{value.toStdString()});
    } else if (what == QLatin1String("focus")) {
      QCOMPARE(QApplication::focusWidget(), named);
    } else if (what == QLatin1String("shown")) {
      // Asks about the widget relative to the window, whatever the state of the window itself. A
      // name that finds no widget fails here and under "hidden", so a misspelt panel cannot pass
      // as a hidden one.
      QVERIFY2(named && named->isVisibleTo(&f()), qPrintable(value));
    } else if (what == QLatin1String("hidden")) {
      QVERIFY2(named && !named->isVisibleTo(&f()), qPrintable(value));
    } else if (what == QLatin1String("sort")) {
      QCOMPARE(QString::fromStdString(state.SortBy), value);
    } else if (what == QLatin1String("search")) {
      QCOMPARE(f().MemoSearch->rawText(), value);
    } else {
      // Also reached by an empty outcome or a stray ";" at the end, since splitting then yields an
      // empty piece. Every row therefore has to check something.
      QFAIL(qPrintable(QStringLiteral("unknown outcome ") + outcome));
    }
  }
}

// The values of a row follow the order of the columns, and keyInLayer() fetches them by these
// names and types. Keys and modifiers travel as int and are cast back there.
void TestKeyCommands::keyInLayer_data() {
  QTest::addColumn<QString>("layers");  // panels shown before the key, "," between
  QTest::addColumn<QString>("select");  // tag of the bookmark selected, or "#row"
  QTest::addColumn<QString>("box");     // text of the focused box
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<QString>("outcome");

  const int none = Qt::NoModifier;
  const int alt = Qt::AltModifier;
  // Left empty: no panel is opened, so the key reaches the plain bookmark list.
  const QString list;
  // The normal view, newest added first: the note, news, docs and the two
  // search templates.
  QTest::newRow("list: Down on the last row wraps to the first")
      << list << "#-1"
      << "" << int(Qt::Key_Down) << none << "row:0";
  QTest::newRow("list: Up on the first row wraps to the last") << list << "#0"
                                                               << "" << int(Qt::Key_Up) << none << "row:-1";
  // By date added, news (23.03.02) stands directly above docs (23.03.01).
  QTest::newRow("list: Down moves one row") << list << "news"
                                            << "" << int(Qt::Key_Down) << none << "selected:docs";
  QTest::newRow("list: End selects the last row") << list << "#0"
                                                  << "" << int(Qt::Key_End) << none << "row:-1";
  QTest::newRow("list: Home selects the first row") << list << "docs"
                                                    << "" << int(Qt::Key_Home) << none << "row:0";
  // The count of docs starts at 9 in kLinks, so one opening must store 10.
  QTest::newRow("list: Enter opens and counts")
      << list << "docs"
      << "" << int(Qt::Key_Return) << none << "url:https://a.example/;stored:https://a.example/^docs^10^";
  // Key_Enter is the key on the number pad and Key_Return the main one, so this row covers the
  // other key as well as the modifier.
  QTest::newRow("list: Ctrl+Enter acts as Enter")
      << list << "docs"
      << "" << int(Qt::Key_Enter) << int(Qt::ControlModifier) << "url:https://a.example/";
  // The text replaces the %s of the template with "+" as %2B, a space as %20 and "&" as %26. Left
  // as they are, "+" and "&" could be read as parts of the query's syntax.
  QTest::newRow("list: F1 searches the box's text, encoded")
      << list << "docs"
      << "C++ & more" << int(Qt::Key_F1) << none << "url:https://search.example/?q=C%2B%2B%20%26%20more";
  QTest::newRow("list: Alt+F1 acts as F1")
      << list << "docs"
      << "tea" << int(Qt::Key_F1) << alt << "url:https://search.example/?q=tea";
  QTest::newRow("list: F2 uses engine 2")
      << list << "docs"
      << "tea" << int(Qt::Key_F2) << none << "url:https://two.example/find/tea";
  // kLinks has templates for F1 and F2 only.
  QTest::newRow("list: F3 without a template does nothing")
      << list << "docs"
      << "tea" << int(Qt::Key_F3) << none << "unchanged:";
  // The box holds "tea" while the clipboard holds "clipped", so the address shows which of the two
  // was used.
  QTest::newRow("list: Alt+1 searches the clipboard")
      << list << "docs"
      << "tea" << int(Qt::Key_1) << alt << "url:https://search.example/?q=clipped";
  QTest::newRow("list: F5 shows the folders") << list << "docs"
                                              << "" << int(Qt::Key_F5) << none << "search:.dir;sort:path";
  QTest::newRow("list: F6 shows the settings")
      << list << "docs"
      << "" << int(Qt::Key_F6) << none << "search:-settings-;sort:tag";
  QTest::newRow("list: F7 shows the notes") << list << "docs"
                                            << "" << int(Qt::Key_F7) << none << "search:.text;sort:datem";
  QTest::newRow("list: F12 shows the popup") << list << "docs"
                                             << "" << int(Qt::Key_F12) << none << "shown:PanelPopup";
  QTest::newRow("list: Alt+8 sorts by count") << list << "docs"
                                              << "" << int(Qt::Key_8) << alt << "sort:count";
  QTest::newRow("list: Alt+9 sorts by date added") << list << "docs"
                                                   << "" << int(Qt::Key_9) << alt << "sort:datea";
  QTest::newRow("list: Alt+0 sorts by date accessed") << list << "docs"
                                                      << "" << int(Qt::Key_0) << alt << "sort:datem";
  QTest::newRow("list: Alt+X on a note says nope")
      << list << ".text"
      << "" << int(Qt::Key_X) << alt << "message:nope;stored:see https://a.example/ later^";
  // Uses news because its address stands in one line only. The address of docs is also quoted in
  // the note and would still be found after a delete.
  QTest::newRow("list: Alt+X reads a link once")
      << list << "news"
      << "" << int(Qt::Key_X) << alt << "url:https://b.example/;gone:https://b.example/";
  // The delete is refused, the link read all the same, and its visit counted.
  QTest::newRow("list: Alt+X on a settings line opens it")
      << list << "-settings-Search-F1"
      << "" << int(Qt::Key_X) << alt
      << "url:https://search.example/?q=%s;stored:https://search.example/?q=%s^-settings-Search-F1^1^";
  QTest::newRow("list: Alt+E on a link edits the tag")
      << list << "docs"
      << "" << int(Qt::Key_E) << alt << "shown:PanelInfo;focus:MemoTag";
  QTest::newRow("list: Alt+E on a note edits the text")
      << list << ".text"
      << "" << int(Qt::Key_E) << alt << "shown:PanelInfo;focus:MemoPath";
  QTest::newRow("list: Alt+Q without the edit panel does nothing")
      << list << "docs"
      << "" << int(Qt::Key_Q) << alt << "unchanged:";
  QTest::newRow("list: Right on a link does nothing") << list << "docs"
                                                      << "" << int(Qt::Key_Right) << none << "unchanged:";
  QTest::newRow("list: Alt+P shows the popular tags") << list << "docs"
                                                      << "" << int(Qt::Key_P) << alt << "shown:MemoPopular";

  const QString edit = QStringLiteral("PanelInfo");
  // The count stays 9, which shows that Enter stored the edit here and did not open the link as it
  // does in the list.
  QTest::newRow("edit: Enter stores the tag's first line")
      << edit << "docs"
      << "reference" << int(Qt::Key_Return) << none
      << "stored:https://a.example/^reference^9^;hidden:PanelInfo";
  // An empty tag is accepted, leaving two "^" side by side, whereas an empty path is refused two
  // rows further down.
  QTest::newRow("edit: Enter stores an empty tag")
      << edit << "docs"
      << "" << int(Qt::Key_Return) << none << "stored:https://a.example/^^9^;hidden:PanelInfo";
  QTest::newRow("edit: Enter stores the note's text") << edit << ".text"
                                                      << "remember the milk" << int(Qt::Key_Return) << none
                                                      << "stored:remember the milk^.text^0^;hidden:PanelInfo";
  QTest::newRow("edit: Enter with an empty path keeps the panel")
      << edit << ".text"
      << "" << int(Qt::Key_Return) << none << "unchanged:;shown:PanelInfo";
  QTest::newRow("edit: Down does nothing") << edit << "news"
                                           << "news" << int(Qt::Key_Down) << none << "unchanged:";
  QTest::newRow("edit: Alt+Q deletes")
      << edit << "news"
      << "news" << int(Qt::Key_Q) << alt << "gone:https://b.example/;hidden:PanelInfo";

  const QString explorer = QStringLiteral("PanelFiles");
  QTest::newRow("explorer: Alt+X does nothing") << explorer << "news"
                                                << "" << int(Qt::Key_X) << alt << "unchanged:";
  QTest::newRow("explorer: F2 searches nothing") << explorer << "docs"
                                                 << "tea" << int(Qt::Key_F2) << none << "unchanged:";
  // Together with the row before: in this layer F2 with the box's text opens nothing, while Alt+2
  // still fills the second template from the clipboard.
  QTest::newRow("explorer: Alt+2 still searches the clipboard")
      << explorer << "docs"
      << "" << int(Qt::Key_2) << alt << "url:https://two.example/find/clipped";
  QTest::newRow("explorer: Down leaves the bookmarks") << explorer << "news"
                                                       << "" << int(Qt::Key_Down) << none << "unchanged:";
  QTest::newRow("explorer: Alt+8 leaves the bookmark order") << explorer << "docs"
                                                             << "" << int(Qt::Key_8) << alt << "unchanged:";
  // Differs from Alt+8 in the row before, which leaves the bookmark order alone in this layer.
  QTest::newRow("explorer: Alt+0 sorts the bookmarks") << explorer << "docs"
                                                       << "" << int(Qt::Key_0) << alt << "sort:datem";

  // Both panels are opened, in the order written.
  const QString filePanel = QStringLiteral("PanelFiles,PanelFilesBottom");
  QTest::newRow("file panel: Right does nothing") << filePanel << "docs"
                                                  << "" << int(Qt::Key_Right) << none << "unchanged:";
  QTest::newRow("file panel: Home leaves the bookmarks") << filePanel << "docs"
                                                         << "" << int(Qt::Key_Home) << none << "unchanged:";

  const QString imageViewer = QStringLiteral("PanelImageViewer");
  QTest::newRow("image viewer: Up leaves the bookmarks") << imageViewer << "news"
                                                         << "" << int(Qt::Key_Up) << none << "unchanged:";
  QTest::newRow("image viewer: F12 still shows the popup")
      << imageViewer << "news"
      << "" << int(Qt::Key_F12) << none << "shown:PanelPopup";
}

// The order of the steps matters: the line is selected and the panels opened first, then the text
// goes into whichever box has the focus, and only then is the snapshot taken, so that the setup
// does not count as the key's work.
void TestKeyCommands::keyInLayer() {
  QFETCH(QString, layers);
  QFETCH(QString, select);
  QFETCH(QString, box);
  QFETCH(int, key);
  QFETCH(int, modifiers);
  QFETCH(QString, outcome);

  w_->fake.clipboard.content = "clipped";
  // "#-1" becomes -1 and is handed on as a row number; anything without "#" is taken as a tag.
  if (select.startsWith(u'#'))
    SelectViewRow(f(), select.mid(1).toInt());
  else
    selectTag(select.toStdString());
  // Skipping empty parts makes an empty string mean no panels. Other names than PanelInfo must
  // equal a layer panel's object name, as one that matches none opens nothing.
  for (const QString& name : layers.split(u',', Qt::SkipEmptyParts)) {
    if (name == QLatin1String("PanelInfo"))
      ShowEditPanel(f());
    else
      for (int i = 0; i < kLayerCount; ++i)
        if (LayerPanel(f(), Layer(i))->objectName() == name) ShowLayer(f(), Layer(i), true);
  }
  // The cast gives null when nothing, or something other than an EditBox, has the focus; the row's
  // text is then not used.
  if (auto* focused = qobject_cast<EditBox*>(QApplication::focusWidget())) focused->setPlainText(box);

  linksBefore_ = w_->links();
  selectedBefore_ = f().state.FavList[f().state.SelectedFav];
  sortBefore_ = f().state.SortBy;
  urlsBefore_ = w_->fake.opener.urls.size();
  w_->pressKey(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
  verifyOutcome(outcome);
}

// An empty "stored" means that the file is not checked for that row, not that it must be
// unchanged.
void TestKeyCommands::boxStillReceivesTheKey_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<QString>("text");  // the search box's text afterwards
  QTest::addColumn<QString>("stored");

  // The box starts with "a" and the cursor behind it, so K gives "ak".
  QTest::newRow("a letter is typed") << int(Qt::Key_K) << int(Qt::NoModifier) << "ak"
                                     << "";
  QTest::newRow("Alt+T stores the note and types nothing") << int(Qt::Key_T) << int(Qt::AltModifier) << "a"
                                                           << "a^.text^0^";
  // The count of news goes from 3 to 4, which shows that the link was opened although the box
  // received Enter too.
  QTest::newRow("Enter opens and breaks no line") << int(Qt::Key_Return) << int(Qt::NoModifier) << "a"
                                                  << "https://b.example/^news^4^";
  QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier) << ""
                          << "";
  QTest::newRow("F12") << int(Qt::Key_F12) << int(Qt::NoModifier) << "a"
                       << "";
}

void TestKeyCommands::boxStillReceivesTheKey() {
  QFETCH(int, key);
  QFETCH(int, modifiers);
  QFETCH(QString, text);
  QFETCH(QString, stored);

  selectTag("news");
  // The keys are meant for the search box, so the test first makes sure that it has the focus.
  QCOMPARE(QApplication::focusWidget(), f().MemoSearch);
  f().MemoSearch->setPlainText(QStringLiteral("a"));
  // Setting the text leaves the cursor at the start, where a typed K would give "ka".
  f().MemoSearch->moveCursor(QTextCursor::End);
  KeySpy spy;
  f().MemoSearch->installEventFilter(&spy);
  const QKeyCombination combination{Qt::KeyboardModifiers(modifiers), Qt::Key(key)};
  w_->pressKey(combination.key(), combination.keyboardModifiers());
  // After an Alt press of its own, as on a real keyboard.
  QVERIFY(!spy.keys.isEmpty());
  // Only the last press is compared, because with a modifier the Alt press comes before the key
  // itself.
  QCOMPARE(spy.keys.back(), combination);
  QCOMPARE(f().MemoSearch->rawText(), text);
  if (!stored.isEmpty()) QVERIFY2(w_->links().contains(stored.toUtf8()), qPrintable(stored));
}

void TestKeyCommands::noteTakesTheSearchTextBelow150Bytes_data() {
  QTest::addColumn<QString>("search");
  QTest::addColumn<QByteArray>("note");
  // The longest text that is taken as the note; one byte more, in the third row, gives "new line"
  // instead.
  QTest::newRow("149 bytes") << QString(149, u'n') << QByteArray(149, 'n');
  // 74 letters of two bytes each and one of a single byte: 74 * 2 + 1 = 149 bytes from 75
  // characters. The stored note must hold the same UTF-8 bytes.
  QTest::newRow("149 bytes of UTF-8")
      << QString(74, u'\u00E9') + u'n' << QByteArray("\xC3\xA9").repeated(74) + "n";
  QTest::newRow("150 bytes") << QString(150, u'n') << QByteArray("new line");
  QTest::newRow("empty") << QString() << QByteArray("new line");
}

void TestKeyCommands::noteTakesTheSearchTextBelow150Bytes() {
  QFETCH(QString, search);
  QFETCH(QByteArray, note);
  f().MemoSearch->setPlainText(search);
  w_->pressKey(Qt::Key_T, Qt::AltModifier);
  // The note has to begin the line. A plain search for 149 letters would also be satisfied by a
  // longer run of them.
  QVERIFY(HasLineStarting(w_->links(), note + "^.text^0^"));
}

void TestKeyCommands::countGoesToTheLineSelectedBeforeThePrompt() {
  selectTag("docs");
  // A link captured while the prompt is open is added; the selection
  // stays on the line the count is for.
  w_->fake.prompts.whileOpen = [this] {
    // Run by hand inside the prompt, so the capture falls between the key press and the answer.
    // The checks here return from the lambda only, and the prompt then goes on.
    f().TimerClipTimer();
    QCOMPARE(w_->favWithTag("tag1").Path, std::string("https://captured.example/"));
    QCOMPARE(GetFav(f().state.FavList, f().state.SelectedFav).Tag, std::string("docs"));
  };
  w_->fake.clipboard.content = "https://captured.example/";
  w_->fake.prompts.textAnswers = {std::string("42")};
  w_->pressKey(Qt::Key_C, Qt::AltModifier);
  QCOMPARE(w_->fake.prompts.textCalls.size(), size_t(1));
  // The prompt starts from "0", not from the line's present count of 9.
  QCOMPARE(w_->fake.prompts.textCalls[0].value, std::string("0"));
  QCOMPARE(w_->favWithTag("docs").Count, std::string("42"));
  // The captured line keeps its 0, so the answer did not go to the line that was added last.
  QCOMPARE(w_->favWithTag("tag1").Count, std::string("0"));

  // Beyond the bounds, and cancelled: a cancel changes nothing.
  selectTag("docs");
  // Without the hook the later prompts capture nothing, and a difference in the file can only come
  // from the count.
  w_->fake.prompts.whileOpen = nullptr;
  w_->fake.prompts.textAnswers = {std::string("12345")};
  w_->pressKey(Qt::Key_C, Qt::AltModifier);
  // 12345 is brought down to the upper bound, 9999.
  QCOMPARE(w_->favWithTag("docs").Count, std::string("9999"));
  selectTag("docs");
  const QByteArray before = w_->links();
  // The single answer was used up by the press before, so this prompt is cancelled.
  w_->pressKey(Qt::Key_C, Qt::AltModifier);
  // Three prompts for three presses: the last one did ask, and the unchanged file is the result of
  // the cancel.
  QCOMPARE(w_->fake.prompts.textCalls.size(), size_t(3));
  QCOMPARE(w_->favWithTag("docs").Count, std::string("9999"));
  QCOMPARE(w_->links(), before);
}

// The folder is really created, and the links file itself serves as the file to add. Both end up
// under the same tag, .dir.
void TestKeyCommands::dialogsAddFoldersAndFiles() {
  const std::string folder = w_->dir.path().toStdString() + "/music";
  QVERIFY(QDir().mkdir(QString::fromStdString(folder)));
  const std::string file = w_->linksPath().toStdString();
  // The second folder prompt is cancelled by an explicit nullopt, the second file prompt by having
  // no answer left.
  w_->fake.prompts.folderAnswers = {folder, std::nullopt};
  w_->fake.prompts.fileAnswers = {file};
  w_->pressKey(Qt::Key_D, Qt::AltModifier);
  w_->pressKey(Qt::Key_F, Qt::AltModifier);
  QVERIFY(HasLineStarting(w_->links(), QByteArray::fromStdString(folder + "^.dir^0^")));
  QVERIFY(HasLineStarting(w_->links(), QByteArray::fromStdString(file + "^.dir^0^")));
  // Cancelled: nothing.
  const QByteArray before = w_->links();
  w_->pressKey(Qt::Key_D, Qt::AltModifier);
  w_->pressKey(Qt::Key_F, Qt::AltModifier);
  QCOMPARE(w_->links(), before);
  // Shows that the second Alt+D did open its dialog, so that the file stayed the same because of
  // the cancel and not because the key was ignored.
  QCOMPARE(w_->fake.prompts.folderCalls.size(), size_t(2));
}

void TestKeyCommands::keyRunsOnceWhereverTheFocusWent() {
  // The box does not take Alt+D, which travels on through the box's parents
  // to the window; the dialog left the window without a focused box, so the
  // window is now where a key arrives first. Alt+D must not run again.
  w_->fake.prompts.whileOpen = [this] { f().MemoSearch->clearFocus(); };
  w_->pressKey(Qt::Key_D, Qt::AltModifier);
  // Makes sure the focus is really gone; otherwise the next press would arrive at the box and the
  // last check would prove nothing about the window.
  QCOMPARE(QApplication::focusWidget(), nullptr);
  QCOMPARE(w_->fake.prompts.folderCalls.size(), size_t(1));
  // The next key, arriving at the window, runs.
  w_->pressKey(Qt::Key_D, Qt::AltModifier);
  // The guard against running twice must hold for one press only: a new press of the same key has
  // to count again.
  QCOMPARE(w_->fake.prompts.folderCalls.size(), size_t(2));
}

// Supplies main() with a QApplication, which widgets need. The class with Q_OBJECT is declared in
// this source file, so the moc include has to come after it.
QTEST_MAIN(TestKeyCommands)
#include "tst_keycommands.moc"
