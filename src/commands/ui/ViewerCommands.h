#pragma once
// The key commands that act on the image and text viewers and on scaled
// copies of images. The key handler dispatches them here; returns whether the
// command was one of them.

#include "commands/KeyTable.h"

class TForm1;

bool RunViewerCommand(TForm1& form, Command command);
