#pragma once
// The one window and its component tree. Every component's objectName is its
// name, so tests find them by it. The window owns the components and the
// state; the operations live in their subsystems' files.

#include <QFileSystemWatcher>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <vector>

#include "app/AppState.h"
#include "platform/Desktop.h"
#include "platform/FileSystem.h"
#include "store/DeadFolders.h"
#include "store/LinksReadAhead.h"
#include "view/HelperThread.h"
#include "view/ui/ViewCache.h"
#include "widgets/DockLayout.h"
#include "widgets/EditBox.h"
#include "widgets/ImageSurface.h"
#include "widgets/Panel.h"

class JobRunner;
class LinkFetcher;

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  // `programDir` is the folder of links.txt and language.txt, with a
  // trailing "/".
  TForm1(Desktop desktop, std::string programDir, QWidget* parent = nullptr);
  ~TForm1() override;

  AppState state;
  Desktop desktop;
  // The explorer's renames, removals and reads; tests put a double here to
  // make them fail.
  FileSystem* files = &RealFileSystem();
  // What tells a folder bookmark whose folder is gone from one on a drive
  // that is not mounted; tests script it.
  PathProbe* paths = &SystemPathProbe();
  // The view's sort, filter and list picture of last time.
  ViewCache view;
  // Takes half of a search's pass over the lines and of the list's drawing
  // beside the window's thread; null on a single core.
  std::unique_ptr<HelperThread> listHelper = HelperThread::IfUseful();
  // links.txt as read and sorted while the window was built, until the
  // start sequence takes it.
  LinksReadAhead linksAhead;

  // Top level
  Panel* PanelLinks = nullptr;
  QPushButton* ButtonTheme = nullptr;
  Panel* PanelFiles = nullptr;
  Panel* PanelImageViewer = nullptr;

  // PanelLinks
  Panel* PanelMain = nullptr;
  Panel* PanelTop = nullptr;
  Panel* PanelPopup = nullptr;

  // Title bar
  Panel* PanelShowText = nullptr;
  Panel* PanelShowDirs = nullptr;
  Panel* PanelShowSettings = nullptr;
  Panel* PanelMinimize = nullptr;
  Panel* PanelAbout = nullptr;
  Panel* PanelResize = nullptr;
  Panel* PanelClose = nullptr;
  Panel* PanelTopLB = nullptr;

  // Main area
  Panel* PanelBottom = nullptr;
  Panel* PanelLists = nullptr;
  Panel* PanelInfo = nullptr;
  Panel* PanelMessage = nullptr;

  // Lists
  EditBox* MemoPopular = nullptr;
  EditBox* MemoHistory = nullptr;
  Panel* PanelSortMenu = nullptr;
  ImageSurface* ImageSearch = nullptr;
  Panel* PanelSearch = nullptr;
  Panel* PanelSearchLT = nullptr;
  EditBox* MemoSearch = nullptr;
  Panel* PanelSearchLB = nullptr;
  Panel* PanelSearchResults = nullptr;
  Panel* PanelSearchClose = nullptr;
  Panel* PanelSearchResultsLB = nullptr;

  // Sort header
  Panel* PanelCompareFavPath = nullptr;
  Panel* PanelCompareFavTag = nullptr;
  Panel* PanelCompareFavCount = nullptr;
  Panel* PanelCompareFavDateA = nullptr;
  Panel* PanelCompareFavDateM = nullptr;
  Panel* PanelF6 = nullptr;
  Panel* PanelSortMenuLineB = nullptr;

  // Bookmark editor
  Panel* PanelInfoLineT = nullptr;
  EditBox* MemoTag = nullptr;
  Panel* PanelLine1 = nullptr;
  EditBox* MemoPath = nullptr;
  Panel* PanelDelLine = nullptr;

  // Help panel
  Panel* PanelMessageBottom = nullptr;
  Panel* PanelSite = nullptr;
  Panel* PanelSiteLB = nullptr;
  Panel* PanelEmpty3 = nullptr;
  EditBox* MemoMessage = nullptr;

  // Explorer
  Panel* PanelFilesLL = nullptr;
  Panel* PanelFilesInside = nullptr;
  Panel* PanelFilesDir = nullptr;
  Panel* PanelFilesClose = nullptr;
  Panel* PanelFilesDirLB = nullptr;
  Panel* PanelFilesBottom = nullptr;
  ImageSurface* ImageFiles = nullptr;
  Panel* PanelFilesTop = nullptr;
  Panel* PanelTextViewer = nullptr;
  Panel* PanelFilesUp = nullptr;
  Panel* PanelSortSize = nullptr;
  Panel* PanelSortTime = nullptr;
  Panel* PanelNewFolder = nullptr;
  Panel* PanelNewFile = nullptr;
  Panel* PanelFilesTopLB = nullptr;
  Panel* PanelFilesBottomLT = nullptr;
  EditBox* MemoRenameFile = nullptr;
  Panel* PanelFilePath = nullptr;
  Panel* PanelFilesBottomLT2 = nullptr;
  Panel* PanelFilesBottomLB = nullptr;
  Panel* PanelFilesAction = nullptr;
  Panel* PanelMD = nullptr;
  Panel* PanelFilesToBookmarks = nullptr;
  Panel* PanelFilesDel = nullptr;
  Panel* PanelImgResize = nullptr;
  Panel* PanelFilesBottomLB2 = nullptr;
  Panel* PanelTextViewerTop = nullptr;
  Panel* PanelTextClose = nullptr;
  Panel* PanelTextViewerLeft = nullptr;
  EditBox* MemoTextViewer = nullptr;

  // Image viewer
  ImageSurface* ImageViewer = nullptr;

  // Timers
  QTimer* TimerStart = nullptr;
  QTimer* TimerClip = nullptr;
  QTimer* TimerResize = nullptr;
  // links.txt on disk, followed from the start sequence on (store/ui/LinksOps).
  QFileSystemWatcher* LinksWatcher = nullptr;
  QTimer* TimerReload = nullptr;
  // Work that takes long, or may hang on a network mount gone away, runs in
  // the background (app/JobRunner), each made when first used: the
  // explorer's listings and file search (explorer/ui/FileListOps), the look
  // for folder bookmarks whose folder is gone (store/ui/FavEditOps), the
  // file panel's look at its entry and count of a folder tree, hashing a
  // file (explorer/ui).
  JobRunner* ExplorerReader = nullptr;
  JobRunner* FolderCheck = nullptr;
  JobRunner* FolderScan = nullptr;
  JobRunner* DigestJob = nullptr;
  // The page titles Alt+W fetches, while it runs (links/ui/TitleOps).
  LinkFetcher* TitleFetch = nullptr;
  // Opening and decoding what a viewer shows (viewers/ui/ViewerLoad).
  JobRunner* ViewerLoad = nullptr;

  // The thin separator strips, in the order the theme styles them.
  std::vector<Panel*> separators;
  // The panels that act as buttons and share the hover look.
  std::vector<Panel*> hoverPanels;

  void dock(QWidget* child, Dock dock) { layout_.add(child, dock); }
  void relayoutAll();

  // Event handlers, each handing the event to the code of its area.
  // Starts with empty lists.
  void FormCreate();
  // Stops watching links.txt and the timers and empties the lists; every
  // change was saved when it was made.
  void FormClose();
  // Sees every key press before the focused box, which still receives it.
  void FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
  // The start sequence (app/ui/StartUp.h), on the first tick.
  void TimerStartTimer();
  // A web address copied anywhere becomes a bookmark (clipboard/ui/ClipOps.h).
  void TimerClipTimer();
  // The search box's underline, the hot corner and staying on top
  // (app/ui/WindowChrome.h).
  void TimerResizeTimer();
  // Restyles the whole window from the settings (settings/ui/Theme.h).
  void ButtonThemeClick();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateComponents();
  void BindEvents();

  DockLayout layout_;
  bool closed_ = false;
  // The key press last handled and the widget it was last seen at, to tell
  // its way up through the parents from a new press.
  const QEvent* keyEvent_ = nullptr;
  QPointer<QWidget> keyStop_;
};
