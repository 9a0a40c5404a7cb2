#include "commands/ui/ViewerCommands.h"

bool RunViewerCommand(TForm1&, Command) { return false; }
