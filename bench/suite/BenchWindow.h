#pragma once
// The real window, offscreen, on a program folder of the suite's making,
// with the scripted desktop in place of the real one.

#include <functional>
#include <memory>
#include <string>

#include "app/ui/Form1.h"
#include "platform/fake/FakeDesktop.h"

struct BenchData;

// A program folder `name` under the scratch folder holding a copy of
// `links` as links.txt (none when `links` is empty) and language.txt.
std::string ProgramFolder(const BenchData& data, const std::string& name, const std::string& links);

class BenchWindow {
 public:
  explicit BenchWindow(const std::string& programDir);
  ~BenchWindow();
  TForm1& form() { return *form_; }

  // The start sequence, as its timer runs it.
  void start();
  // Stops the timers that tick by themselves, so that a tick never lands
  // inside a measured keystroke.
  void quiet();

  FakeDesktop fake;

 private:
  std::unique_ptr<TForm1> form_;
};

// Runs `work` and then the events it posted (the repaint of the window
// included); returns the wall time in milliseconds.
double Timed(const std::function<void()>& work);

// Puts `text` in the search box, caret at its end, without a key event.
void SetSearchBox(TForm1& form, const std::string& text);
