#pragma once
// Scripted dialogs. Each kind of prompt answers from its own queue, front
// first; a nullopt in a queue, or an empty queue, answers as a cancel. Every
// call is recorded with its arguments, in order per kind.

#include <deque>
#include <functional>

#include "platform/Desktop.h"

class FakePrompts final : public Prompts {
 public:
  struct NumberCall {
    std::string title;
    std::string prompt;
    int value = 0;
    int min = 0;
    int max = 0;
  };
  struct TextCall {
    std::string title;
    std::string prompt;
    std::string value;
  };

  std::optional<int> askNumber(const std::string& title, const std::string& prompt, int value, int min,
                               int max) override;
  std::optional<std::string> askText(const std::string& title, const std::string& prompt,
                                     const std::string& value) override;
  void message(const std::string& text) override;
  std::optional<std::uint32_t> chooseColor(std::uint32_t initial) override;
  std::optional<std::string> chooseFont(const std::string& initialFamily) override;
  std::optional<std::string> chooseFolder(const std::string& startDir) override;
  std::optional<std::string> chooseFile(const std::string& startDir) override;

  // Runs inside every prompt before it answers: what the program's timers
  // may do while a modal dialog is open.
  std::function<void()> whileOpen;

  // Scripted answers.
  std::deque<std::optional<int>> numberAnswers;
  std::deque<std::optional<std::string>> textAnswers;
  std::deque<std::optional<std::uint32_t>> colorAnswers;
  std::deque<std::optional<std::string>> fontAnswers;
  std::deque<std::optional<std::string>> folderAnswers;
  std::deque<std::optional<std::string>> fileAnswers;

  // Calls made.
  std::vector<NumberCall> numberCalls;
  std::vector<TextCall> textCalls;
  std::vector<std::string> messages;
  std::vector<std::uint32_t> colorCalls;  // initial colours
  std::vector<std::string> fontCalls;     // initial families
  std::vector<std::string> folderCalls;   // start folders
  std::vector<std::string> fileCalls;     // start folders
};
