#pragma once
// The help panel over the main area, opened and closed by the "?" button.

class TForm1;

// Hides the help panel when it is shown; otherwise shows it over everything
// below the title bar with the help text written afresh (whatever the user
// typed or scrolled is gone) and its first line in view.
void PanelAboutMouseDown(TForm1& form);
// Opens the product's web page and hides the help panel, whether or not the
// browser could be started.
void PanelSiteMouseDown(TForm1& form);
