#pragma once
// When typing in the search box filters the list.

#include <Qt>
#include <string_view>

// Whether releasing `key` in the search box runs the search. Keys that move
// the caret, modifiers, function keys, Enter, Escape, the space bar and
// Backspace do not (so Backspace and Space change the text without
// re-filtering until the next other key); nothing does while Alt is held or
// the explorer is open.
bool KeyReleaseSearches(int key, Qt::KeyboardModifiers modifiers, bool explorerOpen);

// The text the search box shows while nothing is searched.
inline constexpr std::string_view kSearchPlaceholder = "Search";

// Whether a key press that types `typed` into a box holding `boxText`
// replaces the whole text first: the placeholder the program put there
// (the user has not `edited` the box since) is no part of a search,
// wherever the caret stands in it (pointing at the box puts it after the
// word). Only a printable character counts, typed without Ctrl or Alt.
bool TypingReplacesPlaceholder(std::string_view boxText, bool edited, std::string_view typed, bool ctrlOrAlt);
