#pragma once

class TForm1;

// The start sequence, run once by the first tick of TimerStart.
void RunStartSequence(TForm1& form);
