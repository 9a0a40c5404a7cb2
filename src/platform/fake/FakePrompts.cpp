/*
 * Every prompt records its arguments, runs the whileOpen hook and then, except for a plain
 * message, takes an answer from its own queue. Recording comes first, so the hook already finds
 * the current call in the list.
 */
#include "platform/fake/FakePrompts.h"

#include <utility>

namespace {

template <typename T>
std::optional<T> takeAnswer(const std::function<void()>& whileOpen, std::deque<std::optional<T>>& answers) {
  // The hook runs before the queue is looked at, so it can still supply the answer to the prompt
  // now open.
  if (whileOpen) whileOpen();
  if (answers.empty()) return std::nullopt;
  // A queued nullopt is used up like any answer: with nullopt then 5 queued, the first prompt is
  // cancelled and the second gives 5.
  std::optional<T> answer = std::move(answers.front());
  answers.pop_front();
  return answer;
}

}  // namespace

std::optional<int> FakePrompts::askNumber(const std::string& title, const std::string& prompt, int value,
                                          int min, int max) {
  numberCalls.push_back(NumberCall{title, prompt, value, min, max});
  return takeAnswer(whileOpen, numberAnswers);
}

std::optional<std::string> FakePrompts::askText(const std::string& title, const std::string& prompt,
                                                const std::string& value) {
  textCalls.push_back(TextCall{title, prompt, value});
  return takeAnswer(whileOpen, textAnswers);
}

void FakePrompts::message(const std::string& text) {
  messages.push_back(text);
  if (whileOpen) whileOpen();
}

std::optional<std::uint32_t> FakePrompts::chooseColor(std::uint32_t initial) {
  colorCalls.push_back(initial);
  return takeAnswer(whileOpen, colorAnswers);
}

std::optional<std::string> FakePrompts::chooseFont(const std::string& initialFamily) {
  fontCalls.push_back(initialFamily);
  return takeAnswer(whileOpen, fontAnswers);
}

std::optional<std::string> FakePrompts::chooseFolder(const std::string& startDir) {
  folderCalls.push_back(startDir);
  return takeAnswer(whileOpen, folderAnswers);
}

std::optional<std::string> FakePrompts::chooseFile(const std::string& startDir) {
  fileCalls.push_back(startDir);
  return takeAnswer(whileOpen, fileAnswers);
}
