#include "commands/ui/ExplorerCommands.h"

bool RunExplorerCommand(TForm1&, Command) { return false; }
