#pragma once
// Alt+W: the page titles of the bookmarks the list shows.

class TForm1;

// Fetches, in the background of the window's event loop, the titles of the
// bookmarks that wait for one (WantsTitle) among every line the list shows,
// or the selected line alone when the search box is empty. The title bar
// counts them; Esc stops. When all are in, or once stopped, every line
// whose page had a title is tagged "tag1 " and the title, saved once
// (SetFavTags). One fetch at a time: Alt+W while one runs does nothing.
void FetchTitles(TForm1& form);

// Esc while titles are fetched: stops, and saves the titles fetched so far.
// Returns false, doing nothing, when no fetch runs.
bool StopTitles(TForm1& form);

// The window closes: a fetch running is dropped and nothing is saved.
void DropTitles(TForm1& form);
