/*
 * Takes changes back by committing new ones, so nothing is cut from the history. Undo and redo
 * read the recorded entries, replay them into two stacks of indices, and commit the inverse of the
 * top entry or its edits once more, marked with a kind and the entry's id. The list view works by
 * position instead: row i of MemoHistory stands for state.HistoryRows[i], so the two must be
 * filled and emptied together.
 */
#include "store/ui/HistoryOps.h"

#include <QTextBlock>

#include "app/ui/Form1.h"
#include "app/ui/Layers.h"
#include "platform/qt/QtText.h"
#include "settings/Metrics.h"
#include "store/LinksHistory.h"
#include "store/ui/LinksOps.h"
#include "transfer/DateText.h"
#include "view/ui/ViewOps.h"

namespace {

void Notice(TForm1& form, const std::string& text) { DrawNotice(form, form.ImageSearch, text); }

// False means the error has already been shown, so callers just return.
bool ReadHistory(TForm1& form, std::vector<HistoryEntry>& entries) {
  std::string error;
  if (form.state.Links.history().read(entries, &error)) return true;
  Notice(form, error);
  return false;
}

// Commits `change` and says what came of it: `done` and what it brought
// back, or that there was nothing left to change.
void CommitTold(TForm1& form, const LinksChange& change, const CommitOptions& options, const std::string& done) {
  const std::optional<LinksChange> made = CommitChange(form, change, options);
  if (!made) return;  // not saved: the user was told why
  if (made->empty()) {
    Notice(form, done + ", but its lines have changed since: nothing to change");
    return;
  }
  const std::string summary = ChangeSummary(*made);
  Notice(form, summary.empty() ? done : done + ": " + summary);
}

void HighlightCaretRow(QPlainTextEdit* memo) {
  QTextEdit::ExtraSelection row;
  row.format.setBackground(memo->palette().color(QPalette::Highlight));
  row.format.setForeground(memo->palette().color(QPalette::HighlightedText));
  row.format.setProperty(QTextFormat::FullWidthSelection, true);
  row.cursor = memo->textCursor();
  // A selection dragged over several rows would be coloured as well; without it the format covers
  // just the caret's row.
  row.cursor.clearSelection();
  memo->setExtraSelections({row});
}

}  // namespace

void UndoChange(TForm1& form) {
  SyncWithDisk(form);
  std::vector<HistoryEntry> entries;
  if (!ReadHistory(form, entries)) return;
  const UndoStacks stacks = ReplayUndoStacks(entries);
  if (stacks.undoable.empty()) {
    Notice(form, "Nothing to undo");
    return;
  }
  // The stacks hold indices into `entries`, so this reference is good only while that vector stays
  // unchanged.
  const HistoryEntry& target = entries[stacks.undoable.back()];
  const std::string what(BaseCommand(target.change.command));
  CommitOptions options;
  options.whenGone = WhenGone::Restore;
  // Any kind but Change makes CommitChange record the step even if it changed nothing; otherwise
  // the next Alt+U would meet the same entry again.
  options.kind = HistoryEntry::Kind::Undo;
  options.target = target.id;
  CommitTold(form, InverseOf(target.change, "Undone: " + what), options, "Undone: " + what);
}

void RedoChange(TForm1& form) {
  SyncWithDisk(form);
  std::vector<HistoryEntry> entries;
  if (!ReadHistory(form, entries)) return;
  const UndoStacks stacks = ReplayUndoStacks(entries);
  if (stacks.redoable.empty()) {
    Notice(form, "Nothing to redo");
    return;
  }
  const HistoryEntry& target = entries[stacks.redoable.back()];
  const std::string what(BaseCommand(target.change.command));
  CommitOptions options;
  options.whenGone = WhenGone::Restore;
  options.kind = HistoryEntry::Kind::Redo;
  options.target = target.id;
  // The edits go in as recorded, not inverted.
  CommitTold(form, LinksChange{"Redone: " + what, target.change.edits}, options, "Redone: " + what);
}

void ShowHistory(TForm1& form) {
  AppState& state = form.state;
  std::vector<HistoryEntry> entries;
  if (!ReadHistory(form, entries)) return;
  // The history is read oldest first, and the reversed move puts the newest in row 0.
  state.HistoryRows.assign(std::make_move_iterator(entries.rbegin()), std::make_move_iterator(entries.rend()));
  QStringList rows;
  for (const HistoryEntry& entry : state.HistoryRows)
    rows.push_back(toQString(HistoryRowText(entry, DateTextOf(static_cast<std::time_t>(entry.time)))));
  // This row has no entry behind it: with HistoryRows empty, row 0 fails the range check in
  // RestoreChange and Enter does nothing.
  if (rows.isEmpty()) rows.push_back(QStringLiteral("No changes recorded yet"));

  EditBox* memo = form.MemoHistory;
  memo->setPlainText(rows.join(u'\n'));
  memo->setColors(ToQColor(state.settings.ColorMainText), Qt::black);
  memo->setFont(form.font());
  memo->setFrameShape(QFrame::NoFrame);
  memo->setReadOnly(true);
  memo->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memo->setGeometry(0, 0, form.PanelLists->width(), form.PanelLists->height());
  memo->raise();
  ShowLayer(form, Layer::History, true);
  memo->moveCursor(QTextCursor::Start);
  // Called directly, because a caret already at the start does not move and so sends no signal.
  HighlightCaretRow(memo);
  memo->setFocus();
}

void RestoreChange(TForm1& form) {
  AppState& state = form.state;
  const int row = form.MemoHistory->textCursor().blockNumber();
  if (row < 0 || row >= static_cast<int>(state.HistoryRows.size())) return;
  // A copy, since HideHistory clears HistoryRows before the entry is used.
  const HistoryEntry target = state.HistoryRows[static_cast<size_t>(row)];
  HideHistory(form);
  SyncWithDisk(form);
  const std::string what(BaseCommand(target.change.command));
  // Neither kind nor target is set, so this goes in as an ordinary change, like the edits of
  // FavEditOps.
  CommitOptions options;
  options.whenGone = WhenGone::Restore;
  CommitTold(form, InverseOf(target.change, "Restored: " + what), options, "Restored: " + what);
}

void HideHistory(TForm1& form) {
  // Hidden before the text is cleared, so that MemoHistoryCaretMoved ignores a caret move caused
  // by the clearing.
  ShowLayer(form, Layer::History, false);
  form.MemoHistory->clear();
  form.state.HistoryRows.clear();
  if (form.MemoSearch->isVisible()) form.MemoSearch->setFocus();
}

void MemoHistoryCaretMoved(TForm1& form) {
  if (LayerShown(form, Layer::History)) HighlightCaretRow(form.MemoHistory);
}
