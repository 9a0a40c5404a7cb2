/*
 * Turns the settings, the interface texts and the window's size into the sizes, colours and
 * captions of the main window's panels. LoadSettings brings the texts and settings in the form's
 * state up to date; ButtonThemeClick only reads them, so a changed setting shows once both have
 * run in that order. ButtonThemeClick works in window units first, then in row heights measured
 * from the font, and leaves the finished metrics in the state.
 */
#include "settings/ui/Theme.h"

#include <QFontMetrics>

#include "app/ui/Form1.h"
#include "settings/Translation.h"
#include "view/ui/ListPainter.h"
#include "view/ui/ViewOps.h"
#include "view/SearchBox.h"

namespace {

// A key missing from the language file gives an empty text, so its caption or tooltip is blank.
QString Tr(const TForm1& form, const char* key) {
  return QString::fromStdString(Translate(form.state.LangList, key));
}

void SetHeight(QWidget* w, int h) { DockLayout::setExtent(w, h, Qt::Vertical); }
void SetWidth(QWidget* w, int wd) { DockLayout::setExtent(w, wd, Qt::Horizontal); }

// QFont takes only pixel sizes above zero; with any other value the widget keeps the size it has.
void SetFontPixels(QWidget* w, int pixels) {
  QFont f = w->font();
  if (pixels > 0) f.setPixelSize(pixels);
  w->setFont(f);
}

// Separators docked at a left or right edge are vertical lines.
bool IsVerticalStrip(const Panel* strip) {
  // The direction comes from the object name alone, so renaming a separator can turn SizeLine from
  // its width into its height. Names without one of these endings count as horizontal.
  const QString name = strip->objectName();
  return name.endsWith(QLatin1String("LineR")) || name.endsWith(QLatin1String("LineL")) ||
         name.endsWith(QLatin1String("LL"));
}

}  // namespace

void LoadSettings(TForm1& form) {
  AppState& state = form.state;
  // The language file is read again on every call, even when the settings below are up to date.
  // The name is appended directly, so ProgramDir must end with a separator.
  if (LoadLanguageFile(state.ProgramDir + "language.txt", state.LangList)) RefreshView(form);
  std::vector<std::string> families = form.desktop.screen->fontFamilies();
  // Reading the settings walks every line of FavList: it is done again only
  // when FavList or the installed fonts changed since the last reading.
  if (state.SettingsReadFrom == state.FavList.version() && state.SettingsFonts == families) return;
  // The family name must match an installed one exactly, case included; otherwise ReadSettings
  // falls back to its default font.
  state.settings = ReadSettings(state.FavList, [&families](const std::string& name) {
    return std::find(families.begin(), families.end(), name) != families.end();
  });
  state.SettingsReadFrom = state.FavList.version();
  // Moved only after ReadSettings is done, because the lambda above searches this same vector by
  // reference.
  state.SettingsFonts = std::move(families);
}

void ButtonThemeClick(TForm1& form) {
  AppState& state = form.state;
  const Settings& s = state.settings;
  const int W = form.width();
  const int H = form.height();

  // The units every size below is measured in, from the window's size.
  Metrics m = ComputeUnits(W, H, s.FontSize, s.SizeTop);
  // Whole-number division drops the remainder: a 1920 x 1080 window gives ux = 45 and uy = 46.
  // With the default sizes the font is then 23 pixels high and the title bar 45.
  const int ux = m.UnitX;
  const int uy = m.UnitY;

  // Window font and background.
  QFont windowFont(QString::fromStdString(s.FontName));
  // A low window with a negative FontSize can reach zero or less: H = 230 gives uy = 10, and 5 - 6
  // is -1. The font then keeps its default size.
  if (m.FontHeight > 0) windowFont.setPixelSize(m.FontHeight);
  form.setFont(windowFont);
  // Starts from the form's present palette, so roles not set here keep their colours.
  QPalette palette = form.palette();
  palette.setColor(QPalette::Window, ToQColor(s.ColorMain));
  palette.setColor(QPalette::WindowText, ToQColor(s.ColorMainText));
  palette.setColor(QPalette::Text, ToQColor(s.ColorMainText));
  palette.setColor(QPalette::Base, ToQColor(s.ColorMain));
  palette.setColor(QPalette::ToolTipBase, ToQColor(s.ColorMain));
  palette.setColor(QPalette::ToolTipText, ToQColor(s.ColorMainText));
  form.setPalette(palette);
  form.setAutoFillBackground(true);

  // Title bar.
  const int T = m.TitleHeight;
  SetHeight(form.PanelTop, T);
  form.PanelTop->setTextColor(ToQColor(s.ColorTopText));

  // Title-bar buttons on the left: F5, F6, F7.
  form.PanelTop->reorderDocked(
      {form.PanelShowDirs, form.PanelShowSettings, form.PanelShowText, form.PanelMinimize});
  // The tip is a finished text, not a key, because ".text" is shown as it stands while the other
  // two are translated.
  struct LeftButton {
    Panel* panel;
    const char* caption;
    QString tip;
  };
  for (const LeftButton& b : {LeftButton{form.PanelShowDirs, "F5", Tr(form, "folders")},
                              LeftButton{form.PanelShowSettings, "F6", Tr(form, "settings")},
                              LeftButton{form.PanelShowText, "F7", QStringLiteral(".text")}}) {
    SetWidth(b.panel, 2 * ux);
    b.panel->setCaption(QString::fromLatin1(b.caption));
    b.panel->setToolTip(b.tip);
  }

  // Title-bar buttons on the right, from left to right: "?", "+", and close
  // at the edge.
  form.PanelTop->reorderDocked({form.PanelClose, form.PanelResize, form.PanelAbout});
  // Halves go to the even neighbour: ux = 45 gives 67.5 and so 68, ux = 43 gives 64.5 and so 64.
  for (Panel* p : {form.PanelAbout, form.PanelResize, form.PanelClose}) SetWidth(p, RoundHalfEven(1.5 * ux));

  // The popup toggle is reached with F12 only.
  SetWidth(form.PanelMinimize, 2 * ux);
  form.PanelMinimize->setCaption(QStringLiteral("↓ [F12]"));
  form.PanelMinimize->hide();

  // The arrow at the right of the sort header, to the first row (a right
  // click: the last).
  form.PanelF6->setCaption(QStringLiteral("↑"));
  // As wide as the list's scroll bar, which ComputeRowMetrics also sets to the title height.
  SetWidth(form.PanelF6, T);

  // Search bar.
  SetHeight(form.PanelSearch, RoundHalfEven(s.SizeTop * 1.4 * H / 1000.0));
  SetHeight(form.PanelSearchLT, RoundHalfEven(0.3 * uy));
  SetFontPixels(form.MemoSearch, m.FontHeight + 2);
  form.MemoSearch->setColors(ToQColor(s.ColorWhite), ToQColor(s.ColorMain));
  // Each run puts the placeholder back, replacing whatever the search box held.
  form.MemoSearch->setPlainText(QString::fromUtf8(kSearchPlaceholder.data(), kSearchPlaceholder.size()));
  SetWidth(form.PanelSearchResults, 8 * ux);
  SetHeight(form.PanelSearchResultsLB, RoundHalfEven(0.2 * uy));

  // Sort header.
  SetHeight(form.PanelSortMenu, uy);
  // The path field's 21 units equal ColumnTagX in ComputeRowMetrics; change the two together, or
  // header and rows no longer line up.
  SetWidth(form.PanelCompareFavPath, 21 * ux);
  SetWidth(form.PanelCompareFavTag, 9 * ux);
  SetWidth(form.PanelCompareFavCount, RoundHalfEven(1.3 * ux));
  SetWidth(form.PanelCompareFavDateA, 5 * ux);
  SetWidth(form.PanelCompareFavDateM, 5 * ux);

  // Drawing surfaces.
  form.ImageViewer->setImageSize(W, H);
  // One unit more each way than the 42 x 23 the window is divided into, to make up for the dropped
  // remainders: 43 * 45 is 1935 for a width of 1920. PanelInfo takes its width from this surface
  // further down, so it is sized first.
  form.ImageSearch->setImageSize(43 * ux, 24 * uy);
  SetHeight(form.PanelBottom, RoundHalfEven(0.2 * uy));

  // The popup below the title bar (F12).
  form.PanelPopup->setGeometry(0, T, std::max(4 * ux, 0), std::max(12 * uy, 0));
  form.PanelPopup->setBackground(Qt::black);

  // Explorer over the right part of the window.
  const int filesWidth = RoundHalfEven(0.64 * W);
  // The left edge is found by subtracting the rounded width, so the panel ends exactly at W: 1920
  // gives a width of 1229 and a left edge of 691.
  form.PanelFiles->setGeometry(W - filesWidth, 0, filesWidth, H);
  form.ImageFiles->setImageSize(filesWidth, H);
  SetHeight(form.PanelFilesDir, T);
  form.PanelFilesDir->setTextColor(ToQColor(s.ColorFolder));
  SetHeight(form.PanelFilesTop, uy);

  // Explorer toolbar.
  SetWidth(form.PanelFilesClose, 2 * ux);
  struct ToolButton {
    Panel* panel;
    const char* key;
  };
  for (const ToolButton& b :
       {ToolButton{form.PanelFilesUp, "arrow-back"}, ToolButton{form.PanelSortSize, "size"},
        ToolButton{form.PanelSortTime, "time"}, ToolButton{form.PanelNewFolder, "new-folder"},
        ToolButton{form.PanelNewFile, "new-file"}}) {
    SetWidth(b.panel, 3 * ux);
    b.panel->setCaption(Tr(form, b.key));
  }

  // Explorer action bar.
  form.PanelFilesBottom->setBackground(Qt::black);
  SetWidth(form.PanelFilesToBookmarks, RoundHalfEven(5.6 * ux));
  form.PanelFilesToBookmarks->setCaption(Tr(form, "add-to-bookmarks"));
  SetWidth(form.PanelMD, 2 * ux);
  form.PanelMD->setCaption(QStringLiteral("MD5"));
  SetWidth(form.PanelFilesDel, RoundHalfEven(2.4 * ux));
  SetWidth(form.PanelImgResize, RoundHalfEven(2.4 * ux));
  form.PanelImgResize->setCaption(Tr(form, "resize"));
  form.MemoRenameFile->setLineBreaksAllowed(false);

  // Row metrics from the list font.
  const int textHeight = QFontMetrics(windowFont).height();
  // Needs the font with its final pixel size. A text height of 27 with SizeRow 0 gives 32.4, so
  // rows of 32 pixels, and at H = 1080 a page of 33 - 2 = 31 rows.
  ComputeRowMetrics(m, H, textHeight, s.SizeRow);
  // Stored only now that the row fields are filled in too; until here the state holds the metrics
  // of the previous run.
  state.metrics = m;

  // Bookmark editor.
  form.PanelInfo->setBackground(Qt::black);
  // The tag, path and delete heights below add up to 5.25 rows, leaving 0.2 of a row in the panel;
  // raising one of them means raising this total.
  form.PanelInfo->resize(form.ImageSearch->width(), std::max(RoundHalfEven(5.45 * m.RowHeight), 0));
  form.PanelInfo->setTextColor(ToQColor(s.ColorMainText));
  SetHeight(form.MemoTag, RoundHalfEven(1.4 * m.RowHeight));
  form.MemoTag->setColors(ToQColor(s.ColorTag), Qt::black);
  SetHeight(form.MemoPath, RoundHalfEven(2.4 * m.RowHeight));
  form.MemoPath->setColors(ToQColor(s.ColorWhite), Qt::black);
  SetHeight(form.PanelDelLine, RoundHalfEven(1.45 * m.RowHeight));
  form.PanelDelLine->setCaption(Tr(form, "delete-link"));

  // Text viewer.
  form.PanelTextViewer->setBackground(ToQColor(s.ColorMain));
  SetHeight(form.PanelTextViewerTop, T);
  form.PanelTextViewerTop->setBackground(ToQColor(s.ColorMain));
  form.PanelTextViewerTop->setTextColor(ToQColor(s.ColorTopText));
  SetWidth(form.PanelTextViewerLeft, RoundHalfEven(0.3 * ux));
  SetWidth(form.PanelTextClose, RoundHalfEven(1.5 * ux));
  form.MemoTextViewer->setColors(ToQColor(s.ColorMainText), ToQColor(s.ColorMain));

  // Help panel.
  form.PanelMessage->setBackground(ToQColor(s.ColorMain));
  form.MemoMessage->setColors(ToQColor(s.ColorMainText), ToQColor(s.ColorMain));
  SetWidth(form.PanelEmpty3, RoundHalfEven(0.5 * ux));
  SetHeight(form.PanelMessageBottom, 2 * T);
  SetFontPixels(form.PanelMessageBottom, m.FontHeight + 4);
  form.PanelSite->setCaption(QStringLiteral("Tagvane 2023.04"));

  // Separators and the hover look.
  for (Panel* strip : form.separators) {
    // SizeLine is the thickness in pixels, held to 0 to 6 by ReadSettings; it does not grow with
    // the window as the other sizes do.
    if (IsVerticalStrip(strip))
      SetWidth(strip, s.SizeLine);
    else
      SetHeight(strip, s.SizeLine);
    strip->setBackground(ToQColor(s.ColorLine));
  }
  for (Panel* button : form.hoverPanels) {
    button->setHoverEnabled(true);
    button->setHoverColor(ToQColor(s.ColorFolder));
  }

  // Comes last so that the layout works with all the new sizes, dock orders and separator
  // thicknesses.
  form.relayoutAll();
}
