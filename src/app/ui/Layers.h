#pragma once
// The layers stacked over the bookmark list (app/OpenLayers.h): opened and
// closed here, in the window's state and on screen together; closed one per
// Escape.

#include "app/OpenLayers.h"

class QWidget;
class TForm1;

// The panel that shows `layer`.
QWidget* LayerPanel(const TForm1& form, Layer layer);

// Opens or closes `layer`: the state records it, its panel follows.
void ShowLayer(TForm1& form, Layer layer, bool open);

// Whether `layer` is on screen (OpenLayers::shown).
bool LayerShown(const TForm1& form, Layer layer);

// Closes the uppermost shown layer, in this order: the popup, the popular
// tags, the list of recent changes, the text viewer, the image viewer (restoring the window size), the
// file panel, a folder the explorer is still reading (the reading is
// dropped), the explorer, the edit panel, the help panel. With none shown,
// returns to the normal view with an empty search. A layer that is not on
// screen is skipped.
void CloseViewers(TForm1& form);
