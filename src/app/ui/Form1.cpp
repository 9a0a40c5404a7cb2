/*
 * Builds the window, connects its components' signals to free functions of the other areas, and
 * routes keys, resizing and closing. The constructor makes the components, binds them, empties the
 * lists and starts TimerStart, whose tick runs the start sequence. Key presses arrive through a
 * filter on the whole application, so the window's commands run before the focused box gets the
 * key. Closing runs the shutdown once, and closed_ then keeps later key presses away from the
 * commands.
 */
#include "app/ui/Form1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>

#include "app/ui/HelpPanel.h"
#include "app/ui/StartUp.h"
#include "app/ui/WindowChrome.h"
#include "clipboard/ui/ClipOps.h"
#include "commands/ui/KeyCommands.h"
#include "explorer/ui/EntryOps.h"
#include "explorer/ui/FileListMouse.h"
#include "explorer/ui/FileListOps.h"
#include "explorer/ui/ImageConvertOps.h"
#include "links/ui/TitleOps.h"
#include "settings/ui/Theme.h"
#include "store/ui/FavEditOps.h"
#include "store/ui/HistoryOps.h"
#include "store/ui/LinksOps.h"
#include "view/ui/ListMouse.h"
#include "view/ui/SearchOps.h"
#include "view/ui/ViewOps.h"
#include "viewers/ui/ImageViewerOps.h"
#include "viewers/ui/TextViewerOps.h"

TForm1::TForm1(Desktop desktopSeams, std::string programDir, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), desktop(desktopSeams), layout_(this) {
  setObjectName(QStringLiteral("Form1"));
  state.ProgramDir = std::move(programDir);
  resize(632, 428);
  // Named before the window first shows, so that a task list reading either
  // of the names the desktop keeps (WM_NAME, _NET_WM_NAME) finds it at once.
  // The application title ("Tagvane 2023.04") is the program's name and
  // version, set before the window exists (main.cpp): as a display name, Qt
  // would append it to every caption.
  setWindowTitle(QStringLiteral("Tagvane"));
  // The component pointers start out null, and connect() makes no connection for a null sender, so
  // the components have to exist before BindEvents runs.
  CreateComponents();
  BindEvents();
  FormCreate();
  // Key preview: the window sees every key before the focused box does.
  qApp->installEventFilter(this);
  // A timeout comes only from the event loop, so the start sequence runs after this constructor
  // has returned and main has filled in linksAhead.
  TimerStart->start();
}

// The application object outlives the window. Taking the filter off first keeps events sent while
// the members and child widgets are destroyed from coming back here.
TForm1::~TForm1() { qApp->removeEventFilter(this); }

// findChildren is recursive by default, so panels nested at any depth are reached, after the
// window's own docking has been applied.
void TForm1::relayoutAll() {
  layout_.apply();
  for (Panel* panel : findChildren<Panel*>()) panel->relayout();
}

// Each lambda passes the window to a free function and names it as the context object, so the
// connection ends with the window. A slot may take fewer arguments than its signal carries: where
// a lambda takes none, its handler is not told which mouse button was pressed.
void TForm1::BindEvents() {
  connect(TimerStart, &QTimer::timeout, this, &TForm1::TimerStartTimer);
  connect(TimerClip, &QTimer::timeout, this, &TForm1::TimerClipTimer);
  connect(TimerResize, &QTimer::timeout, this, &TForm1::TimerResizeTimer);
  connect(ButtonTheme, &QPushButton::clicked, this, &TForm1::ButtonThemeClick);

  connect(PanelTop, &Panel::mouseDown, this,
          [this](Qt::MouseButton b, QPoint p) { PanelTopMouseDown(*this, b, p); });
  connect(PanelTop, &Panel::mouseMove, this, [this](QPoint p) { PanelTopMouseMove(*this, p); });
  connect(PanelTop, &Panel::mouseUp, this, [this](Qt::MouseButton, QPoint) { PanelTopMouseUp(*this); });
  connect(PanelMinimize, &Panel::mouseDown, this, [this] { PanelMinimizeMouseDown(*this); });
  connect(PanelResize, &Panel::mouseDown, this, [this] { PanelResizeMouseDown(*this); });
  connect(PanelClose, &Panel::mouseDown, this, [this] { PanelCloseMouseDown(*this); });

  connect(PanelCompareFavPath, &Panel::mouseDown, this, [this] { SortByColumn(*this, "path"); });
  connect(PanelCompareFavTag, &Panel::mouseDown, this, [this] { SortByColumn(*this, "tag"); });
  connect(PanelCompareFavCount, &Panel::mouseDown, this, [this] { SortByColumn(*this, "count"); });
  connect(PanelCompareFavDateA, &Panel::mouseDown, this, [this] { SortByColumn(*this, "datea"); });
  connect(PanelCompareFavDateM, &Panel::mouseDown, this, [this] { SortByColumn(*this, "datem"); });
  connect(PanelShowDirs, &Panel::mouseDown, this, [this] { PanelShowDirsMouseDown(*this); });
  connect(PanelShowSettings, &Panel::mouseDown, this, [this] { PanelShowSettingsMouseDown(*this); });
  connect(PanelShowText, &Panel::mouseDown, this, [this] { PanelShowTextMouseDown(*this); });
  connect(PanelF6, &Panel::mouseDown, this,
          [this](Qt::MouseButton b, QPoint) { PanelF6MouseDown(*this, b); });

  connect(
      ImageSearch, &ImageSurface::mouseDown, this,
      [this](Qt::MouseButton b, QPoint p, Qt::KeyboardModifiers m) { ImageSearchMouseDown(*this, b, p, m); });
  connect(ImageSearch, &ImageSurface::doubleClicked, this, [this] { ImageSearchDblClick(*this); });
  connect(ImageSearch, &ImageSurface::wheel, this, [this](int d) { ImageSearchMouseWheel(*this, d); });

  // A release comes after the box has dealt with the press, so its text is up to date by then.
  // Presses reach the search code separately, from eventFilter.
  connect(MemoSearch, &EditBox::keyUp, this,
          [this](int key, Qt::KeyboardModifiers m) { MemoSearchKeyUp(*this, key, m); });
  connect(MemoSearch, &EditBox::mouseEntered, this, [this] { MemoSearchMouseEnter(*this); });
  connect(PanelSearchClose, &Panel::mouseDown, this, [this] { PanelSearchCloseMouseDown(*this); });
  connect(MemoPopular, &EditBox::clicked, this, [this] { MemoPopularClick(*this); });
  // Emitted for caret moves by mouse, by key and by the program itself, so code that moves the
  // caret in this box also sets off the handler.
  connect(MemoHistory, &QPlainTextEdit::cursorPositionChanged, this, [this] { MemoHistoryCaretMoved(*this); });
  connect(MemoTag, &EditBox::mouseEntered, this, [this] { MemoTagMouseEnter(*this); });
  connect(PanelDelLine, &Panel::mouseDown, this, [this] { PanelDelLineMouseDown(*this); });
  connect(PanelAbout, &Panel::mouseDown, this, [this] { PanelAboutMouseDown(*this); });
  connect(PanelSite, &Panel::mouseDown, this, [this] { PanelSiteMouseDown(*this); });

  connect(ImageFiles, &ImageSurface::mouseDown, this,
          [this](Qt::MouseButton b, QPoint p, Qt::KeyboardModifiers) { ImageFilesMouseDown(*this, b, p); });
  connect(ImageFiles, &ImageSurface::doubleClicked, this, [this] { ImageFilesDblClick(*this); });
  connect(ImageFiles, &ImageSurface::wheel, this, [this](int d) { ImageFilesMouseWheel(*this, d); });
  connect(PanelFilesClose, &Panel::mouseDown, this, [this] { PanelFilesCloseMouseDown(*this); });
  connect(PanelFilesUp, &Panel::mouseDown, this, [this] { PanelFilesUpMouseDown(*this); });
  connect(PanelSortSize, &Panel::mouseDown, this, [this] { PanelSortSizeMouseDown(*this); });
  connect(PanelSortTime, &Panel::mouseDown, this, [this] { PanelSortTimeMouseDown(*this); });
  connect(PanelNewFolder, &Panel::mouseDown, this, [this] { PanelNewFolderMouseDown(*this); });
  connect(PanelNewFile, &Panel::mouseDown, this, [this] { PanelNewFileMouseDown(*this); });
  connect(PanelFilesDel, &Panel::mouseDown, this, [this] { PanelFilesDelMouseDown(*this); });
  connect(PanelFilesToBookmarks, &Panel::mouseDown, this, [this] { PanelFilesToBookmarksMouseDown(*this); });
  connect(PanelMD, &Panel::mouseDown, this, [this] { PanelMDMouseDown(*this); });
  connect(MemoRenameFile, &EditBox::keyUp, this, [this] { MemoRenameFileKeyUp(*this); });

  connect(PanelImgResize, &Panel::mouseDown, this, [this] { PanelImgResizeMouseDown(*this); });
  connect(PanelTextClose, &Panel::mouseDown, this, [this] { PanelTextCloseMouseDown(*this); });
  connect(ImageViewer, &ImageSurface::mouseDown, this,
          [this](Qt::MouseButton b, QPoint p, Qt::KeyboardModifiers) { ImageViewerMouseDown(*this, b, p); });
  connect(ImageViewer, &ImageSurface::wheel, this, [this](int d) { ImageViewerMouseWheel(*this, d); });
}

void TForm1::FormCreate() {
  state.FavList.clear();
  state.ViewList.clear();
  state.FileList.clear();
  state.LangList.clear();
}

void TForm1::FormClose() {
  // Every change was saved when it was made: nothing is written here.
  StopWatchingLinks(*this);
  DropTitles(*this);
  state.ViewList.clear();
  state.FavList.clear();
  state.FileList.clear();
  state.LangList.clear();
  // The window is a local of RunWindow and outlives its closing, so a timer left running could
  // still tick with the lists already emptied.
  TimerClip->stop();
  TimerResize->stop();
}

void TForm1::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) { RunKeyDown(*this, key, modifiers); }

void TForm1::TimerStartTimer() { RunStartSequence(*this); }

// The leading :: picks the free function; without it the name would find this member, which takes
// no argument.
void TForm1::TimerClipTimer() { ::TimerClipTimer(*this); }

void TForm1::TimerResizeTimer() { ::TimerResizeTimer(*this); }

void TForm1::ButtonThemeClick() { ::ButtonThemeClick(*this); }

void TForm1::closeEvent(QCloseEvent* event) {
  // A window can get more than one close event. The flag is set before FormClose, so a close
  // arriving during the shutdown does not start it again.
  if (!closed_) {
    closed_ = true;
    FormClose();
  }
  event->accept();
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layout_.apply();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  // A filter on the application is shown the events of every object in this thread, and a key
  // press also passes through a QWindow, which is no widget. isWidgetType() sorts those out and
  // makes the cast below valid.
  if (event->type() == QEvent::KeyPress && !closed_ && watched->isWidgetType()) {
    auto* widget = static_cast<QWidget*>(watched);
    // A key the focused box does not take travels up through its parents to
    // the window. It is handled once, at its first stop, even when its
    // command moved the focus to one of those parents or away.
    if (event == keyEvent_ && keyStop_ && widget == keyStop_->parentWidget()) {
      // Following the press keeps the chain going: handled at MemoSearch, it comes to the parent
      // as the same event object, and moving keyStop_ there lets the grandparent match in turn.
      // The event's address alone is not enough, since a later event may reuse it. keyStop_ turns
      // null if its widget is deleted.
      keyStop_ = widget;
    } else {
      // Where the window delivers a key first: its focused box, also while
      // the window is not the active one.
      QWidget* target = focusWidget();
      if (!target) target = this;
      // A press for a widget of another window, such as a dialog, does not match and runs no
      // command.
      if (widget == target) {
        keyEvent_ = event;
        keyStop_ = widget;
        auto* key = static_cast<QKeyEvent*>(event);
        FormKeyDown(key->key(), key->modifiers());
        // Tests the widget the press was sent to, not the present focus, so the search box's own
        // handling still follows when the command above has moved the focus.
        if (widget == MemoSearch) MemoSearchKeyPress(*this, *key);
      }
    }
  }
  // The base filter returns false, so a press handled here still goes on to its widget.
  return QWidget::eventFilter(watched, event);
}
