/*
 * Turns key and mouse events on the search, tag and popular-tags boxes into focus moves and
 * searches. Searches end in RunSearch, which takes the text to look for as an argument, apart from
 * what the search box holds. The popular-tags panel is filled from FavList when shown, and a click
 * on it feeds a word back into the search box.
 */
#include "view/ui/SearchOps.h"

#include <QKeyEvent>
#include <QTextBlock>

#include "app/ui/Form1.h"
#include "app/ui/Layers.h"
#include "platform/qt/QtText.h"
#include "settings/Metrics.h"
#include "view/PopularTags.h"
#include "view/SearchBox.h"
#include "view/ui/ListPainter.h"
#include "view/ui/ViewOps.h"

void FocusAtEnd(EditBox* box) {
  if (!box->isVisible()) return;
  if (!box->hasFocus()) box->setFocus();
  if (!box->document()->isEmpty()) box->moveCursor(QTextCursor::End);
}

void MemoSearchKeyUp(TForm1& form, int key, Qt::KeyboardModifiers modifiers) {
  if (!KeyReleaseSearches(key, modifiers, LayerShown(form, Layer::Explorer))) return;
  RunSearch(form, toUtf8(form.MemoSearch->rawText()));
}

void MemoSearchMouseEnter(TForm1& form) { FocusAtEnd(form.MemoSearch); }

void MemoSearchKeyPress(TForm1& form, const QKeyEvent& event) {
  const bool ctrlOrAlt = event.modifiers() & (Qt::ControlModifier | Qt::AltModifier);
  EditBox* box = form.MemoSearch;
  if (TypingReplacesPlaceholder(toUtf8(box->rawText()), box->editedByUser(), toUtf8(event.text()), ctrlOrAlt))
    form.MemoSearch->clear();
}

void MemoTagMouseEnter(TForm1& form) { FocusAtEnd(form.MemoTag); }

void PanelSearchCloseMouseDown(TForm1& form) {
  // RunSearch plans by its argument, not by the box, so the old text still standing there does not
  // matter.
  RunSearch(form, std::string());
  form.MemoSearch->clear();
}

void ShowPopularTags(TForm1& form) {
  EditBox* memo = form.MemoPopular;
  QStringList lines;
  // One tag line per text block, which MemoPopularClick relies on to find the clicked word.
  for (const std::string& line : PopularTagLines(form.state.FavList)) lines.push_back(toQString(line));
  memo->setPlainText(lines.join(u'\n'));

  memo->setColors(ToQColor(form.state.settings.ColorMainText), Qt::black);
  memo->setFont(form.font());
  memo->setFrameShape(QFrame::NoFrame);
  memo->setReadOnly(true);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memo->viewport()->setCursor(Qt::PointingHandCursor);

  // The width follows the window's height: 601 high gives 240.4, so 240, and a 900 wide window
  // puts the left edge at 660.
  const int width = RoundHalfEven(form.height() * 0.4);
  memo->setGeometry(form.width() - width, 0, width, form.height() - form.PanelTop->height());
  // Over the search row and the sort header, which lie above it otherwise.
  memo->raise();
  ShowLayer(form, Layer::PopularTags, true);
  memo->moveCursor(QTextCursor::Start);
}

void MemoPopularClick(TForm1& form) {
  EditBox* memo = form.MemoPopular;
  if (memo->document()->isEmpty()) return;
  // A block's text is the raw text: a no-break space in a word stays one.
  const std::string word = PopularLineWord(toUtf8(memo->textCursor().block().text()));
  // RefreshView searches again with the box's text, so the word must stand there to outlast the
  // next sort.
  form.MemoSearch->setPlainText(toQString(word));
  RunSearch(form, word);
}
