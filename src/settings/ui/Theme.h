#pragma once

class TForm1;

// Reloads language.txt (rebuilding the view when it was there) and every
// settings global from FavList.
void LoadSettings(TForm1& form);

// Computes the layout metrics from the window size and the settings and
// applies sizes, fonts, colours, captions, tooltips, the separators and the
// hover look to every component. Each run starts from scratch.
void ButtonThemeClick(TForm1& form);
