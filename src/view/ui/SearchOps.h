#pragma once
// The search box, its result-count button and the popular-tags panel.

#include <Qt>

class TForm1;
class EditBox;
class QKeyEvent;

// Runs the search with the box's text unless the released key is one that
// does not filter (KeyReleaseSearches).
void MemoSearchKeyUp(TForm1& form, int key, Qt::KeyboardModifiers modifiers);
void MemoSearchMouseEnter(TForm1& form);
// Before the search box takes a key press: a character typed over the
// placeholder "Search" replaces it (TypingReplacesPlaceholder).
void MemoSearchKeyPress(TForm1& form, const QKeyEvent& event);
void MemoTagMouseEnter(TForm1& form);
// Back to the normal view with an empty search box.
void PanelSearchCloseMouseDown(TForm1& form);

// Counts the words of every tag and shows those used more than once in
// MemoPopular, over the right edge of the list area.
void ShowPopularTags(TForm1& form);
// Searches for the word on the line under the caret; the panel stays open.
void MemoPopularClick(TForm1& form);

// Gives a visible box the keyboard focus unless it has it, and puts the
// caret after its last character, selecting nothing.
void FocusAtEnd(EditBox* box);
