#pragma once
// The key commands that act on the explorer and its file panel. The key
// handler dispatches them here; returns whether the command was one of them.

#include "commands/KeyTable.h"

class TForm1;

bool RunExplorerCommand(TForm1& form, Command command);
