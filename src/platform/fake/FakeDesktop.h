#pragma once
// The scripted desktop for tests: one double of each seam, set up and
// inspected through its public members.

#include "platform/Desktop.h"
#include "platform/fake/FakeClipboard.h"
#include "platform/fake/FakeNotifier.h"
#include "platform/fake/FakeOpener.h"
#include "platform/fake/FakePrompts.h"
#include "platform/fake/FakeScreen.h"

struct FakeDesktop {
  FakeDesktop() = default;
  // desktop() hands out pointers into this object: a copy would leave them behind.
  FakeDesktop(const FakeDesktop&) = delete;
  FakeDesktop& operator=(const FakeDesktop&) = delete;

  Desktop desktop() { return Desktop{&opener, &clipboard, &prompts, &notifier, &screen}; }

  FakeOpener opener;
  FakeClipboard clipboard;
  FakePrompts prompts;
  FakeNotifier notifier;
  FakeScreen screen;
};
