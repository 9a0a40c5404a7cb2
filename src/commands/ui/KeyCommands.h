#pragma once
// The window's key handler and the key commands on bookmarks, search, views
// and the window. The commands of the explorer and of the viewers have files
// of their own (ExplorerCommands.h, ViewerCommands.h).

#include <Qt>

#include "commands/KeyTable.h"

class TForm1;
class Panel;

// The layers open at this moment, told by which panels are on screen.
KeyMode CurrentKeyMode(const TForm1& form);

// Runs the command of a key press, if any. The key is never consumed: the
// focused box receives it afterwards as usual. Errors of a command are
// dropped and the window goes on; a save that failed has told the user
// already.
void RunKeyDown(TForm1& form, int qtKey, Qt::KeyboardModifiers modifiers);

// Runs a command of this file; returns whether the command was one of them.
bool RunBookmarkCommand(TForm1& form, Command command);

// Presses a button panel as a click would: its mouse-down handler with the
// left button at the point (1, 1).
void PressButton(Panel* panel);
