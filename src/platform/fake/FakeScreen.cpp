/*
 * Answers from the members as they stand at the call, and counts the reads of the pointer
 * position.
 */
#include "platform/fake/FakeScreen.h"

ScreenRect FakeScreen::workArea() { return work; }

ScreenRect FakeScreen::monitorBounds() { return bounds; }

ScreenPoint FakeScreen::pointerPos() {
  ++pointerReads;
  return pointer;
}

bool FakeScreen::applicationActive() { return active; }

std::vector<std::string> FakeScreen::fontFamilies() { return families; }
