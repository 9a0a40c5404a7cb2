// The component tree of the window, in creation order within each container.
// Later panels lie on top of earlier ones; an image surface lies beneath
// every panel of its container. Children take their edges in the order they
// are docked, so a strip along a top or bottom edge is docked before the
// side children of its panel: it then runs along the whole edge.

#include "app/ui/Form1.h"

namespace {

// Creates a panel that Qt deletes together with `parent`. It is neither docked nor placed here, so
// the caller must follow with dock() or move().
Panel* NewPanel(QWidget* parent, const char* name, int w, int h) {
  auto* panel = new Panel(parent);
  panel->setObjectName(QString::fromLatin1(name));
  panel->resize(w, h);
  return panel;
}

EditBox* NewEdit(QWidget* parent, const char* name, int w, int h) {
  auto* edit = new EditBox(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->resize(w, h);
  return edit;
}

// Qt puts a new sibling on top of the older ones, so an image created after other children of its
// container has to be lowered by the caller, as ImageSearch and ImageFiles are.
ImageSurface* NewImage(QWidget* parent, const char* name, int w, int h) {
  auto* image = new ImageSurface(parent);
  image->setObjectName(QString::fromLatin1(name));
  image->resize(w, h);
  return image;
}

}  // namespace

// Builds the widgets in one pass and fills the form's members, separators and hoverPanels with
// pointers that the Qt parents own. A parent must exist before its children, creation order
// decides what covers what, and the order of the dock calls decides who gets an edge first, so
// moving a block can change both. No signal is connected and no timer started here.
void TForm1::CreateComponents() {
  // A docked child of a panel: created, docked, remembered as separator when
  // it is one of the thin strips.
  auto child = [](Panel* parent, const char* name, Dock dock, int w, int h) {
    Panel* panel = NewPanel(parent, name, w, h);
    parent->dock(panel, dock);
    return panel;
  };
  // Also enters the strip in separators, the list that still holds the strips without a member of
  // their own, such as PanelCloseLineL. The thickness is the size across the edge: 632 by 2 along
  // the bottom, 1 by 28 at a side.
  auto strip = [&](Panel* parent, const char* name, Dock dock, int w, int h) {
    Panel* panel = child(parent, name, dock, w, h);
    separators.push_back(panel);
    return panel;
  };
  // Also enters the panel in hoverPanels, in call order; the end of this function changes that
  // order for PanelSite. Captions are read as UTF-8, object names as Latin-1.
  auto button = [&](Panel* parent, const char* name, Dock dock, int w, int h, const char* caption) {
    Panel* panel = child(parent, name, dock, w, h);
    panel->setCaption(QString::fromUtf8(caption));
    hoverPanels.push_back(panel);
    return panel;
  };

  // Top level.
  PanelLinks = NewPanel(this, "PanelLinks", 632, 428);
  dock(PanelLinks, Dock::Fill);
  ButtonTheme = new QPushButton(this);
  ButtonTheme->setObjectName(QStringLiteral("ButtonTheme"));
  ButtonTheme->setGeometry(528, 64, 74, 28);
  ButtonTheme->hide();
  // Not hidden here, unlike PanelInfo or PanelMessage: the image viewer covers it until
  // RunStartSequence closes Layer::Explorer.
  PanelFiles = NewPanel(this, "PanelFiles", 300, 128);
  PanelFiles->move(176, 96);
  dock(PanelFiles, Dock::Free);
  PanelImageViewer = NewPanel(this, "PanelImageViewer", 632, 428);
  PanelImageViewer->setCaption(QStringLiteral("Loading"));
  dock(PanelImageViewer, Dock::Fill);

  // PanelLinks: the title bar on top, the main area below it.
  PanelMain = NewPanel(PanelLinks, "PanelMain", 632, 398);
  PanelTop = NewPanel(PanelLinks, "PanelTop", 632, 30);
  PanelLinks->dock(PanelTop, Dock::Top);
  PanelLinks->dock(PanelMain, Dock::Fill);
  // Undocked, so it floats over PanelMain, which was created earlier. PanelMinimizeMouseDown
  // toggles it.
  PanelPopup = NewPanel(PanelLinks, "PanelPopup", 198, 58);
  PanelPopup->move(176, 240);
  PanelPopup->hide();

  // Title bar.
  PanelTopLB = strip(PanelTop, "PanelTopLB", Dock::Bottom, 632, 2);
  PanelShowText = button(PanelTop, "PanelShowText", Dock::Left, 198, 28, "");
  // The line is a child of the button and takes its pixel from the button's own width, 1 of 198.
  // Buttons docked left carry it on the right and those docked right on the left, so it faces the
  // middle of the bar.
  strip(PanelShowText, "PanelShowTextLineR", Dock::Right, 1, 28);
  PanelShowDirs = button(PanelTop, "PanelShowDirs", Dock::Left, 198, 28, "");
  strip(PanelShowDirs, "PanelShowDirsLineR", Dock::Right, 1, 28);
  PanelShowSettings = button(PanelTop, "PanelShowSettings", Dock::Left, 198, 28, "");
  strip(PanelShowSettings, "PanelShowSettingsLineR", Dock::Right, 1, 28);
  PanelMinimize = button(PanelTop, "PanelMinimize", Dock::Left, 50, 28, "-");
  strip(PanelMinimize, "PanelMinimizeLineR", Dock::Right, 1, 28);
  // The first button docked right lies outermost. In a bar 632 wide, "?" takes 580 to 632, "+" 538
  // to 580 and "x" 472 to 538, so swapping these calls swaps the buttons on screen.
  PanelAbout = button(PanelTop, "PanelAbout", Dock::Right, 52, 28, "?");
  strip(PanelAbout, "PanelAboutLineL", Dock::Left, 1, 28);
  PanelResize = button(PanelTop, "PanelResize", Dock::Right, 42, 28, "+");
  strip(PanelResize, "PanelResizeLineL", Dock::Left, 1, 28);
  // TimerResizeTimer rewrites this caption on each run, as "XX" while the window is pinned and "X"
  // otherwise.
  PanelClose = button(PanelTop, "PanelClose", Dock::Right, 66, 28, "x");
  strip(PanelClose, "PanelCloseLineL", Dock::Left, 1, 28);

  // Main area.
  PanelBottom = child(PanelMain, "PanelBottom", Dock::Bottom, 632, 188);
  PanelLists = child(PanelMain, "PanelLists", Dock::Fill, 632, 210);
  // PanelInfo and PanelMessage are created after the two docked panels so that they lie over them.
  // PanelAboutMouseDown gives PanelMessage a new geometry whenever it opens it, so the size and
  // place set here do not last.
  PanelInfo = NewPanel(PanelMain, "PanelInfo", 296, 24);
  PanelInfo->move(16, 8);
  PanelInfo->hide();
  PanelMessage = NewPanel(PanelMain, "PanelMessage", 74, 26);
  PanelMessage->move(24, 56);
  PanelMessage->hide();

  // Lists: the search row, the sort header, then the drawn list.
  MemoPopular = NewEdit(PanelLists, "MemoPopular", 40, 33);
  MemoPopular->move(464, 16);
  MemoPopular->setReadOnly(true);
  MemoPopular->hide();
  MemoHistory = NewEdit(PanelLists, "MemoHistory", 40, 33);
  MemoHistory->setReadOnly(true);
  MemoHistory->hide();
  PanelSearch = NewPanel(PanelLists, "PanelSearch", 632, 50);
  PanelSortMenu = NewPanel(PanelLists, "PanelSortMenu", 632, 18);
  ImageSearch = NewImage(PanelLists, "ImageSearch", 632, 142);
  PanelLists->dock(PanelSearch, Dock::Top);
  PanelLists->dock(PanelSortMenu, Dock::Top);
  PanelLists->dock(ImageSearch, Dock::Fill);
  // Being newer than the two memos, the image would hide them once they are shown; lowering it
  // prevents that and leaves the docking as it was: 50 and 18 rows on top, 142 of 210 for the
  // image.
  ImageSearch->lower();

  // The two horizontal edges go first, 3 rows on top and 2 at the bottom, which leaves 45 of 50
  // for the result column and the search box. TimerResizeTimer recolours PanelSearchLB with the
  // focus.
  PanelSearchLT = child(PanelSearch, "PanelSearchLT", Dock::Top, 632, 3);
  PanelSearchLB = strip(PanelSearch, "PanelSearchLB", Dock::Bottom, 632, 2);
  PanelSearchResults = child(PanelSearch, "PanelSearchResults", Dock::Left, 40, 45);
  MemoSearch = NewEdit(PanelSearch, "MemoSearch", 592, 45);
  MemoSearch->setLineBreaksAllowed(false);
  MemoSearch->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  PanelSearch->dock(MemoSearch, Dock::Fill);
  PanelSearchResultsLB = child(PanelSearchResults, "PanelSearchResultsLB", Dock::Bottom, 40, 20);
  // Docked after PanelSearchResultsLB, so it fills the 25 rows which that panel leaves of 45.
  PanelSearchClose = button(PanelSearchResults, "PanelSearchClose", Dock::Fill, 40, 25, "");
  PanelSearchClose->setAlignment(Qt::AlignLeft);

  // Sort header.
  PanelSortMenuLineB = strip(PanelSortMenu, "PanelSortMenuLineB", Dock::Bottom, 632, 1);
  // Columns docked left appear in call order. Their widths 170, 74, 84, 78 and 170 make 576, and
  // PanelF6 takes 40 at the right, which leaves 16 of 632 free.
  PanelCompareFavPath = button(PanelSortMenu, "PanelCompareFavPath", Dock::Left, 170, 18, "");
  strip(PanelCompareFavPath, "PanelCompareFavPathLineR", Dock::Right, 1, 18);
  PanelCompareFavTag = button(PanelSortMenu, "PanelCompareFavTag", Dock::Left, 74, 18, "");
  strip(PanelCompareFavTag, "PanelCompareFavTagLineR", Dock::Right, 1, 18);
  PanelCompareFavCount = button(PanelSortMenu, "PanelCompareFavCount", Dock::Left, 84, 18, "");
  strip(PanelCompareFavCount, "PanelCompareFavCountLineR", Dock::Right, 1, 18);
  PanelCompareFavDateA = button(PanelSortMenu, "PanelCompareFavDateA", Dock::Left, 78, 18, "");
  strip(PanelCompareFavDateA, "PanelCompareFavDateALineR", Dock::Right, 1, 18);
  PanelCompareFavDateM = button(PanelSortMenu, "PanelCompareFavDateM", Dock::Left, 170, 18, "");
  PanelF6 = button(PanelSortMenu, "PanelF6", Dock::Right, 40, 18, "F6");
  strip(PanelF6, "PanelF6LineL", Dock::Left, 1, 18);

  // Bookmark editor.
  PanelInfoLineT = strip(PanelInfo, "PanelInfoLineT", Dock::Top, 296, 1);
  MemoTag = NewEdit(PanelInfo, "MemoTag", 296, 35);
  MemoTag->setCentered(true);
  MemoTag->setLineBreaksAllowed(false);
  MemoTag->setLineWrapMode(QPlainTextEdit::NoWrap);
  PanelInfo->dock(MemoTag, Dock::Top);
  PanelLine1 = strip(PanelInfo, "PanelLine1", Dock::Top, 296, 1);
  // A button only 4 rows high, so it is in hoverPanels as well; its own separator takes the top
  // row.
  PanelDelLine = button(PanelInfo, "PanelDelLine", Dock::Bottom, 296, 4, "");
  strip(PanelDelLine, "PanelDLineT", Dock::Top, 296, 1);
  MemoPath = NewEdit(PanelInfo, "MemoPath", 296, 10);
  MemoPath->setCentered(true);
  MemoPath->setLineBreaksAllowed(false);
  PanelInfo->dock(MemoPath, Dock::Fill);

  // Help panel.
  PanelMessageBottom = child(PanelMessage, "PanelMessageBottom", Dock::Top, 74, 50);
  PanelSiteLB = strip(PanelMessageBottom, "PanelSiteLB", Dock::Bottom, 74, 2);
  PanelSite = button(PanelMessageBottom, "PanelSite", Dock::Fill, 74, 48, "");
  PanelEmpty3 = child(PanelMessage, "PanelEmpty3", Dock::Left, 26, 10);
  MemoMessage = NewEdit(PanelMessage, "MemoMessage", 48, 10);
  MemoMessage->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  PanelMessage->dock(MemoMessage, Dock::Fill);

  // Explorer.
  PanelFilesLL = strip(PanelFiles, "PanelFilesLL", Dock::Left, 2, 128);
  PanelFilesInside = child(PanelFiles, "PanelFilesInside", Dock::Fill, 298, 128);
  PanelFilesDir = child(PanelFilesInside, "PanelFilesDir", Dock::Top, 298, 18);
  PanelFilesDirLB = strip(PanelFilesDir, "PanelFilesDirLB", Dock::Bottom, 298, 2);
  PanelFilesClose = button(PanelFilesDir, "PanelFilesClose", Dock::Left, 40, 18, "x");
  strip(PanelFilesClose, "PanelFilesCloseLineR", Dock::Right, 1, 18);
  // Undocked, it floats over the file image. The text viewer is created later and so covers it,
  // which agrees with CloseViewers closing the text viewer first.
  PanelFilesBottom = NewPanel(PanelFilesInside, "PanelFilesBottom", 290, 80);
  PanelFilesBottom->move(0, 64);
  PanelFilesBottom->hide();
  PanelFilesTop = NewPanel(PanelFilesInside, "PanelFilesTop", 298, 18);
  // The buttons of this row dock from the left, so its own caption is set to the right.
  PanelFilesTop->setAlignment(Qt::AlignRight);
  ImageFiles = NewImage(PanelFilesInside, "ImageFiles", 298, 92);
  // Fills the same area as ImageFiles and lies above it, so the image can be seen only while this
  // panel is hidden.
  PanelTextViewer = NewPanel(PanelFilesInside, "PanelTextViewer", 298, 92);
  PanelTextViewer->hide();
  // PanelFilesDir is already docked to the top, so this row comes second: 18 and 18 rows leave 92
  // of 128 for the two that fill.
  PanelFilesInside->dock(PanelFilesTop, Dock::Top);
  PanelFilesInside->dock(ImageFiles, Dock::Fill);
  PanelFilesInside->dock(PanelTextViewer, Dock::Fill);
  ImageFiles->lower();

  PanelFilesTopLB = strip(PanelFilesTop, "PanelFilesTopLB", Dock::Bottom, 298, 2);
  // The five buttons take 16, 18, 14, 18 and 26 columns, 92 together, which leaves 206 of 298 for
  // the caption.
  PanelFilesUp = button(PanelFilesTop, "PanelFilesUp", Dock::Left, 16, 18, "");
  strip(PanelFilesUp, "PanelFilesUpLineR", Dock::Right, 1, 18);
  PanelSortSize = button(PanelFilesTop, "PanelSortSize", Dock::Left, 18, 18, "");
  strip(PanelSortSize, "PanelSortSizeLineR", Dock::Right, 1, 18);
  PanelSortTime = button(PanelFilesTop, "PanelSortTime", Dock::Left, 14, 18, "");
  strip(PanelSortTime, "PanelSortTimeLineR", Dock::Right, 1, 18);
  PanelNewFolder = button(PanelFilesTop, "PanelNewFolder", Dock::Left, 18, 18, "");
  strip(PanelNewFolder, "PanelNewFolderLineR", Dock::Right, 1, 18);
  PanelNewFile = button(PanelFilesTop, "PanelNewFile", Dock::Left, 26, 18, "");
  strip(PanelNewFile, "PanelNewFileLineR", Dock::Right, 1, 18);

  PanelFilesBottomLT = strip(PanelFilesBottom, "PanelFilesBottomLT", Dock::Top, 290, 2);
  MemoRenameFile = NewEdit(PanelFilesBottom, "MemoRenameFile", 290, 33);
  MemoRenameFile->setCentered(true);
  MemoRenameFile->setLineBreaksAllowed(false);
  PanelFilesBottom->dock(MemoRenameFile, Dock::Top);
  PanelFilePath = child(PanelFilesBottom, "PanelFilePath", Dock::Top, 290, 18);
  PanelFilesBottomLT2 = strip(PanelFilePath, "PanelFilesBottomLT2", Dock::Top, 290, 1);
  PanelFilesBottomLB = strip(PanelFilePath, "PanelFilesBottomLB", Dock::Bottom, 290, 1);
  PanelFilesAction = child(PanelFilesBottom, "PanelFilesAction", Dock::Fill, 290, 25);
  PanelFilesAction->setAlignment(Qt::AlignLeft);
  PanelFilesBottomLB2 = strip(PanelFilesAction, "PanelFilesBottomLB2", Dock::Bottom, 290, 2);
  // Docked right, so the first one is outermost: at a width of 290, PanelMD takes 256 to 290, then
  // 218, 176 and 144 are the left edges of the next three. The caption, aligned left, has the 144
  // columns before them.
  PanelMD = button(PanelFilesAction, "PanelMD", Dock::Right, 34, 25, "");
  strip(PanelMD, "PanelMDLineL", Dock::Left, 1, 25);
  PanelFilesToBookmarks = button(PanelFilesAction, "PanelFilesToBookmarks", Dock::Right, 38, 25, "");
  strip(PanelFilesToBookmarks, "PanelFilesToBookmarksLineL", Dock::Left, 1, 25);
  PanelFilesDel = button(PanelFilesAction, "PanelFilesDel", Dock::Right, 42, 25, "");
  strip(PanelFilesDel, "PanelFilesDelLineL", Dock::Left, 1, 25);
  PanelImgResize = button(PanelFilesAction, "PanelImgResize", Dock::Right, 32, 25, "");
  strip(PanelImgResize, "PanelImgResizeLineL", Dock::Left, 1, 25);

  // The top row is docked before the left margin and so spans the full width; 10 rows and 10
  // columns are gone when the text fills the remaining 288 by 82.
  PanelTextViewerTop = child(PanelTextViewer, "PanelTextViewerTop", Dock::Top, 298, 10);
  PanelTextClose = button(PanelTextViewerTop, "PanelTextClose", Dock::Left, 170, 10, "X");
  PanelTextViewerLeft = child(PanelTextViewer, "PanelTextViewerLeft", Dock::Left, 10, 82);
  MemoTextViewer = NewEdit(PanelTextViewer, "MemoTextViewer", 288, 82);
  MemoTextViewer->setReadOnly(true);
  MemoTextViewer->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  PanelTextViewer->dock(MemoTextViewer, Dock::Fill);

  // The site link sits in the hover list after the text viewer's close button.
  std::erase(hoverPanels, PanelSite);
  hoverPanels.push_back(PanelSite);

  // Image viewer, above everything else.
  ImageViewer = NewImage(PanelImageViewer, "ImageViewer", 632, 428);
  PanelImageViewer->dock(ImageViewer, Dock::Fill);
  PanelImageViewer->raise();
  // Open from the start: it says "Loading" until the start sequence closes it.
  state.Layers.set(Layer::ImageViewer, true);

  // Timers.
  TimerStart = new QTimer(this);
  TimerStart->setObjectName(QStringLiteral("TimerStart"));
  TimerStart->setInterval(600);
  // TimerClip and TimerResize get their intervals and their start in RunStartSequence, after the
  // links and settings are loaded, so no tick meets an unfinished state.
  TimerClip = new QTimer(this);
  TimerClip->setObjectName(QStringLiteral("TimerClip"));
  TimerResize = new QTimer(this);
  TimerResize->setObjectName(QStringLiteral("TimerResize"));
}
