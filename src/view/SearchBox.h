#pragma once
// When typing in the search box filters the list.

#include <Qt>

// Whether releasing `key` in the search box runs the search. Keys that move
// the caret, modifiers, function keys, Enter, Escape, the space bar and
// Backspace do not (so Backspace and Space change the text without
// re-filtering until the next other key); nothing does while Alt is held or
// the explorer is open.
bool KeyReleaseSearches(int key, Qt::KeyboardModifiers modifiers, bool explorerOpen);
