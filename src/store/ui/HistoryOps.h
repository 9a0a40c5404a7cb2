#pragma once
// Taking changes back: Alt+U undoes the last change to links.txt, again and
// again back through the history (also after a restart); Alt+R does again
// what Alt+U took back; Alt+H lists the recent changes, and Enter on one
// brings back the lines it took away. Each of these is a change itself:
// applied to the file as it is now, saved at once, recorded, and told in a
// notice over the list.

class TForm1;

void UndoChange(TForm1& form);
void RedoChange(TForm1& form);
// MemoHistory over the list, newest change first, with the caret on it.
void ShowHistory(TForm1& form);
// The change on MemoHistory's caret row is taken back; the list closes.
void RestoreChange(TForm1& form);
void HideHistory(TForm1& form);
// The caret's row stands out, so that Enter's target is plain to see.
void MemoHistoryCaretMoved(TForm1& form);
